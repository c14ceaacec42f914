/*
 * Shows a folder path as a row of buttons and swaps to a text line on demand, the two being pages
 * of one stacked layout. m_path holds the folder shown; setPath changes it and rebuilds the
 * buttons from it. A choice from a button, a menu or the typed text ends in setPath followed by
 * pathChosen. fitSegments hides the buttons that do not fit, and the overflow menu is filled from
 * exactly those.
 */
#include "ui/shell/ShellBreadcrumbEdit.h"

#include "ui/shell/FolderScan.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStackedLayout>
#include <QToolButton>

namespace {

constexpr int kHeight = 24;
// The empty area of the bar that a click turns into the typing line.
constexpr int kMinimumEmptyWidth = 24;
constexpr int kRefusedShowTime = 1000;
// A segment's list stops here; longer ones are cut.
constexpr int kMaximumListed = 1000;
const char kFolderProperty[] = "folderPath";

QString childPath(const QString &folder, const QString &name)
{
    // The root already ends in a slash: "/" and "usr" give "/usr", "/usr" and "lib" give
    // "/usr/lib".
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace

ShellBreadcrumbEdit::ShellBreadcrumbEdit(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(kHeight);
    setFocusPolicy(Qt::StrongFocus);
    m_pages = new QStackedLayout(this);
    m_pages->setContentsMargins(0, 0, 0, 0);

    m_bar = new QFrame(this);
    m_bar->setFrameShape(QFrame::StyledPanel);
    m_bar->setBackgroundRole(QPalette::Base);
    m_bar->setAutoFillBackground(true);
    m_bar->installEventFilter(this);
    m_barLayout = new QHBoxLayout(m_bar);
    m_barLayout->setContentsMargins(1, 1, 1, 1);
    m_barLayout->setSpacing(0);
    m_overflow = new QToolButton(m_bar);
    m_overflow->setText(QStringLiteral("«"));
    m_overflow->setAutoRaise(true);
    m_overflow->setFocusPolicy(Qt::NoFocus);
    m_overflow->setPopupMode(QToolButton::InstantPopup);
    m_overflow->setMenu(new QMenu(m_overflow));
    m_overflow->hide();
    // Filled on opening, because each resize can change which segments are hidden.
    connect(m_overflow->menu(), &QMenu::aboutToShow, this, &ShellBreadcrumbEdit::fillOverflowMenu);
    m_barLayout->addWidget(m_overflow);
    m_barLayout->addStretch(1);

    m_edit = new QLineEdit(this);
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::returnPressed, this, &ShellBreadcrumbEdit::commitEditing);

    m_pages->addWidget(m_bar);
    m_pages->addWidget(m_edit);

    m_refusedTimer.setSingleShot(true);
    m_refusedTimer.setInterval(kRefusedShowTime);
    connect(&m_refusedTimer, &QTimer::timeout, this, [this] { m_edit->setPalette(palette()); });
}

void ShellBreadcrumbEdit::setPath(const QString &path)
{
    // Cleaned before comparing, so "/usr/lib/" does not rebuild the row when "/usr/lib" is shown.
    const QString folder = path.isEmpty() ? QString() : QDir::cleanPath(path);
    if (folder == m_path)
        return;
    m_path = folder;
    buildSegments();
}

// --- segments ----------------------------------------------------------------------

void ShellBreadcrumbEdit::buildSegments()
{
    // Old buttons may be the sender of the click that led here.
    for (QToolButton *segment : std::as_const(m_segments)) {
        // Hidden and taken out of the layout at once, since deleteLater leaves the button alive
        // until the event loop runs.
        segment->hide();
        m_barLayout->removeWidget(segment);
        segment->deleteLater();
    }
    m_segments.clear();
    if (m_path.isEmpty())
        return;
    // "/usr/lib" becomes three segments: "/", "usr" for /usr and "lib" for /usr/lib.
    QString folder = QStringLiteral("/");
    addSegment(folder, folder);
    for (const QString &name : m_path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        folder = childPath(folder, name);
        addSegment(name, folder);
    }
    fitSegments();
}

void ShellBreadcrumbEdit::addSegment(const QString &caption, const QString &folder)
{
    auto *segment = new QToolButton(m_bar);
    segment->setText(caption);
    segment->setAutoRaise(true);
    segment->setFocusPolicy(Qt::NoFocus);
    segment->setPopupMode(QToolButton::MenuButtonPopup);
    segment->setProperty(kFolderProperty, folder);
    auto *menu = new QMenu(segment);
    // The folder is read when its menu opens, so building the row costs no disk access and the
    // list is current.
    connect(menu, &QMenu::aboutToShow, this, [this, menu, folder] { fillSubfolderMenu(menu, folder); });
    segment->setMenu(menu);
    connect(segment, &QToolButton::clicked, this, [this, folder] { choose(folder); });
    // After the overflow button, before the empty area.
    m_barLayout->insertWidget(m_barLayout->count() - 1, segment);
    m_segments.append(segment);
}

void ShellBreadcrumbEdit::fillSubfolderMenu(QMenu *menu, const QString &folder)
{
    menu->clear();
    const QStringList names = FolderScan::subfolders(folder);
    const QIcon icon = QFileIconProvider().icon(QAbstractFileIconProvider::Folder);
    for (const QString &name : names.mid(0, kMaximumListed)) {
        const QString target = childPath(folder, name);
        connect(menu->addAction(icon, name), &QAction::triggered, this, [this, target] { choose(target); });
    }
    if (names.isEmpty())
        menu->addAction(QStringLiteral("Нет вложенных папок"))->setEnabled(false);
    else if (names.size() > kMaximumListed)
        menu->addAction(QStringLiteral("…"))->setEnabled(false);
}

// Hides the segments nearest the root when the bar is too narrow for all.
void ShellBreadcrumbEdit::fitSegments()
{
    // Goes from the last segment towards the root. With room for 200 and widths 80, 90 and 60 from
    // the end, the first two leave 30, so the third is hidden.
    const QMargins margins = m_bar->contentsMargins() + m_barLayout->contentsMargins();
    int room = m_bar->width() - margins.left() - margins.right() - kMinimumEmptyWidth;
    bool cut = false;
    for (qsizetype i = m_segments.size() - 1; i >= 0; --i) {
        QToolButton *segment = m_segments[i];
        const int width = segment->sizeHint().width();
        // Once one segment is cut, all nearer the root are too, even narrow ones, so the visible
        // part has no gaps. The last segment stays however narrow the bar is.
        cut = cut || (width > room && i != m_segments.size() - 1);
        segment->setVisible(!cut);
        room -= width;
    }
    m_overflow->setVisible(cut);
}

void ShellBreadcrumbEdit::fillOverflowMenu()
{
    QMenu *menu = m_overflow->menu();
    menu->clear();
    for (qsizetype i = m_segments.size() - 1; i >= 0; --i) {
        // The nearest hidden ancestor comes first and the root last.
        if (!m_segments[i]->isHidden())
            continue;
        const QString folder = m_segments[i]->property(kFolderProperty).toString();
        connect(menu->addAction(m_segments[i]->text()), &QAction::triggered, this, [this, folder] { choose(folder); });
    }
}

void ShellBreadcrumbEdit::resizeEvent(QResizeEvent *event)
{
    // Also corrects the fit of a path that was set before the bar had its real width.
    QWidget::resizeEvent(event);
    fitSegments();
}

void ShellBreadcrumbEdit::choose(const QString &folder)
{
    // The folder may have gone since its button or menu item was made; the choice is then dropped
    // without a signal.
    if (folder == m_path || !QFileInfo(folder).isDir())
        return;
    // The path is set before the signal, so a listener can call setPath in turn, as ShellBinding
    // does to go back when the list refuses the folder.
    setPath(folder);
    Q_EMIT pathChosen(m_path);
}

// --- typing a path -----------------------------------------------------------------

bool ShellBreadcrumbEdit::isEditing() const
{
    return m_pages->currentWidget() == m_edit;
}

void ShellBreadcrumbEdit::startEditing(const QString &typed)
{
    // A first typed character replaces the path; otherwise the whole path is selected, ready to be
    // overwritten.
    m_edit->setText(typed.isEmpty() ? m_path : typed);
    if (typed.isEmpty())
        m_edit->selectAll();
    m_pages->setCurrentWidget(m_edit);
    m_edit->setFocus();
}

void ShellBreadcrumbEdit::cancelEditing()
{
    if (!isEditing())
        return;
    // The line may still be red from a refusal; the colour must not carry over into the next edit.
    m_refusedTimer.stop();
    m_edit->setPalette(palette());
    // Asked before the switch, which hides the line and so takes its focus. The bar takes the
    // focus only if the line had it, not when the user has already moved to another widget.
    const bool hadFocus = m_edit->hasFocus();
    m_pages->setCurrentWidget(m_bar);
    if (hadFocus)
        setFocus();
}

void ShellBreadcrumbEdit::commitEditing()
{
    const QString folder = resolve(m_edit->text());
    if (folder.isEmpty()) {
        refuse();
        return;
    }
    cancelEditing();
    // Typing the folder already shown just closes the line.
    if (folder == m_path)
        return;
    setPath(folder);
    Q_EMIT pathChosen(m_path);
}

void ShellBreadcrumbEdit::refuse()
{
    QPalette refused = m_edit->palette();
    refused.setColor(QPalette::Text, Qt::red);
    m_edit->setPalette(refused);
    // Starting a running timer restarts it, so a second refusal is red for the full time again.
    m_refusedTimer.start();
}

// The folder a typed text names, or an empty text. Relative paths start at the
// folder shown.
QString ShellBreadcrumbEdit::resolve(const QString &typed) const
{
    const QString home = QDir::homePath();
    const QDir base = m_path.isEmpty() ? QDir::home() : QDir(m_path);
    // The text is tried as typed first, because folder names may begin or end with spaces, and
    // only then trimmed.
    for (QString text : {typed, typed.trimmed()}) {
        if (text.isEmpty())
            continue;
        // "~/docs" keeps its slash after mid(1), giving the home path plus "/docs"; "~name" counts
        // as a relative name.
        if (text == QLatin1String("~"))
            text = home;
        else if (text.startsWith(QLatin1String("~/")))
            text = home + text.mid(1);
        // An absolute text ignores the base; "../lib" typed at /usr/share becomes /usr/lib.
        const QString folder = QDir::cleanPath(base.absoluteFilePath(text));
        if (QFileInfo(folder).isDir())
            return folder;
    }
    return {};
}

bool ShellBreadcrumbEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_bar
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        startEditing();
        return true;
    }
    if (watched == m_edit && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Returning true afterwards keeps Esc from also reaching the widgets around the bar.
        cancelEditing();
        return true;
    }
    if (watched == m_edit && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Opening the line's context menu or switching windows keeps the typing; losing the focus
        // in another way returns to the segments.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            cancelEditing();
    }
    return QWidget::eventFilter(watched, event);
}

void ShellBreadcrumbEdit::keyPressEvent(QKeyEvent *event)
{
    // Shift is not in the mask, so a capital can start a path. Enter and Esc carry control
    // characters as text, which isPrint turns away.
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (event->key() == Qt::Key_F4) {
        startEditing();
    } else if (plain && !event->text().isEmpty() && event->text().at(0).isPrint()) {
        startEditing(event->text());
    } else {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}
