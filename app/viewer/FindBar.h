#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;
class QWebEngineFindTextResult;
class WebBrowser;

// The find bar over the document: the text typed is looked for in the shown
// page as it is typed; Enter and F3 go to the next match, Shift+Enter and
// Shift+F3 to the previous one, Esc closes the bar and clears the marks. The
// label counts the matches ("3 из 12").
class FindBar : public QWidget
{
    Q_OBJECT
public:
    explicit FindBar(WebBrowser *browser, QWidget *parent = nullptr);

    // Shows the bar with its text selected and the focus in it.
    void open();
    // Hides the bar and clears the marks in the page.
    void close();
    void findNext();
    void findPrevious();

    QString text() const;
    // "3 из 12", "Не найдено", or empty while nothing is looked for.
    QString matchText() const;
    QLineEdit *edit() const { return m_edit; }

Q_SIGNALS:
    // The page has answered a search: the label says its result.
    void searched();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What a search comes from: the text typed, a step to the next or previous
    // match, or a part of the page put in place for the text.
    enum class Step { Typed, Next, AfterReveal };
    void find(bool backward, Step step);
    void showResult(const QWebEngineFindTextResult &result);

    WebBrowser *m_browser = nullptr;
    QLineEdit *m_edit = nullptr;
    QLabel *m_count = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_close = nullptr;
};
