#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>

class QFrame;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QStackedLayout;
class QToolButton;

// The path bar: the current folder as a row of segments, each a button that
// goes to its folder and whose arrow lists its subfolders. A click on the
// empty area, a double click, F4 or typing switches to a line where a path can
// be typed: Enter goes there when it names a folder ("~" stands for the home
// folder), Esc returns to the segments. A path that names no folder is
// refused: the line stays, its text shown in red for a moment.
class ShellBreadcrumbEdit : public QWidget
{
    Q_OBJECT
public:
    explicit ShellBreadcrumbEdit(QWidget *parent = nullptr);

    QString path() const { return m_path; }
    // Shows a folder; raises no signal.
    void setPath(const QString &path);

    bool isEditing() const;
    void startEditing(const QString &typed = {});
    void cancelEditing();

Q_SIGNALS:
    // The user chose a folder: a segment, a subfolder from a segment's list,
    // or a typed path.
    void pathChosen(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildSegments();
    void addSegment(const QString &caption, const QString &folder);
    void fillSubfolderMenu(QMenu *menu, const QString &folder);
    void fitSegments();
    void fillOverflowMenu();
    void choose(const QString &folder);
    void commitEditing();
    void refuse();
    QString resolve(const QString &typed) const;

    QString m_path;
    QStackedLayout *m_pages = nullptr;
    QFrame *m_bar = nullptr;
    QHBoxLayout *m_barLayout = nullptr;
    QToolButton *m_overflow = nullptr;
    QList<QToolButton *> m_segments;
    QLineEdit *m_edit = nullptr;
    QTimer m_refusedTimer;
};
