/*
 * Runs text searches in the shown web page, which answers them asynchronously. Typing, the
 * buttons, Enter and the public next and previous calls all end in find(), whose Step tells what
 * started the search. An answer normally goes on to showResult(), which fills the label and emits
 * searched(); when nothing was found, the browser is first asked to reveal more of the page, and
 * the text is searched once more if it did. Step::AfterReveal keeps that repeated search from
 * asking again.
 */
#include "app/viewer/FindBar.h"

#include "ui/browser/WebBrowser.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QToolButton>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>
#include <QWebEngineView>

FindBar::FindBar(WebBrowser *browser, QWidget *parent) : QWidget(parent), m_browser(browser)
{
    setObjectName(QStringLiteral("findBar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(4);
    layout->addWidget(new QLabel(QStringLiteral("Найти:"), this));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("findEdit"));
    m_edit->setClearButtonEnabled(true);
    m_edit->installEventFilter(this);
    layout->addWidget(m_edit, 1);
    const auto button = [this, layout](const QString &name, Qt::ArrowType arrow, const QString &hint) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setArrowType(arrow);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        layout->addWidget(b);
        return b;
    };
    m_previous = button(QStringLiteral("findPrevious"), Qt::UpArrow, QStringLiteral("Предыдущее (Shift+F3)"));
    m_next = button(QStringLiteral("findNext"), Qt::DownArrow, QStringLiteral("Следующее (F3)"));
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("findCount"));
    // Room for three-digit counts, so that the edit beside the label keeps its width as such
    // counts come and go.
    m_count->setMinimumWidth(m_count->fontMetrics().horizontalAdvance(QStringLiteral("999 из 999")));
    layout->addWidget(m_count);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("findClose"));
    m_close->setText(QStringLiteral("✕"));
    m_close->setToolTip(QStringLiteral("Закрыть (Esc)"));
    m_close->setAutoRaise(true);
    layout->addWidget(m_close);

    // Emptying the edit runs find() too, with an empty text, which takes the marks out of the
    // page.
    connect(m_edit, &QLineEdit::textChanged, this, [this] { find(false, Step::Typed); });
    connect(m_previous, &QToolButton::clicked, this, &FindBar::findPrevious);
    connect(m_next, &QToolButton::clicked, this, &FindBar::findNext);
    connect(m_close, &QToolButton::clicked, this, &FindBar::close);
    hide();
}

void FindBar::open()
{
    show();
    m_edit->setFocus();
    m_edit->selectAll();
}

void FindBar::close()
{
    hide();
    m_count->clear();
    // An empty text makes the page end its search and drop the highlighted matches.
    m_browser->view()->page()->findText(QString());
    m_browser->setFocus();
}

void FindBar::findNext()
{
    // close() leaves the text in the edit, so a step taken while the bar is hidden shows it again
    // and searches for it at once.
    if (!isVisible())
        open();
    find(false, Step::Next);
}

void FindBar::findPrevious()
{
    if (!isVisible())
        open();
    find(true, Step::Next);
}

QString FindBar::text() const
{
    return m_edit->text();
}

QString FindBar::matchText() const
{
    return m_count->text();
}

void FindBar::find(bool backward, Step step)
{
    const QString wanted = m_edit->text();
    QWebEnginePage::FindFlags flags;
    if (backward)
        flags |= QWebEnginePage::FindBackward;
    // The callbacks may come after the bar is gone: they hold no pointer of their own.
    QPointer<FindBar> self(this);
    m_browser->view()->page()->findText(
        wanted, flags, [self, wanted, backward, step](const QWebEngineFindTextResult &result) {
            if (!self)
                return;
            // A large tree page may hold the text in a part that waits out of
            // the page: put in place when nothing is found, and when going
            // forward reaches the last match, so that the next step finds more.
            const bool lookFurther = !wanted.isEmpty() && step != Step::AfterReveal;
            if (lookFurther && result.numberOfMatches() == 0) {
                self->m_browser->revealText(wanted, [self, wanted, backward, result](bool revealed) {
                    // The second search runs only if something was revealed and the edit still
                    // holds the same text; typing meanwhile has started a search of its own.
                    if (self && revealed && self->m_edit->text() == wanted)
                        self->find(backward, Step::AfterReveal);
                    else if (self)
                        self->showResult(result);
                });
                return;
            }
            self->showResult(result);
            // At match 12 of 12 more of the page is revealed ahead of time. The outcome is
            // ignored: the label already shows this answer, and the next step searches anew.
            if (lookFurther && step == Step::Next && result.activeMatch() == result.numberOfMatches())
                self->m_browser->revealText(wanted, [](bool) {});
        });
}

void FindBar::showResult(const QWebEngineFindTextResult &result)
{
    // An answer that finds the edit empty leaves the label blank rather than saying that nothing
    // was found.
    if (m_edit->text().isEmpty())
        m_count->clear();
    else if (result.numberOfMatches() == 0)
        m_count->setText(QStringLiteral("Не найдено"));
    else
        m_count->setText(QStringLiteral("%1 из %2").arg(result.activeMatch()).arg(result.numberOfMatches()));
    Q_EMIT searched();
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            find(key->modifiers() & Qt::ShiftModifier, Step::Next);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
