/*
 * Builds the modal About box and keeps its texts and clicks together. ShowAboutWindow constructs
 * the window, which places its labels at fixed positions, then calls FormPrepare to fill in what
 * is read from the build settings and the running executable, and only then enters the modal loop.
 * The picture and the web link are plain labels, so the window installs itself as their event
 * filter and eventFilter turns a left click into imgClick or lblWebClick. OK ends the loop through
 * accept().
 */
#include "app/info/APPAbout.h"

#include "core/BuildSettings.h"
#include "core/FileVersionInfo.h"
#include "ui/widgets/UrlOpener.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <memory>

namespace {

// A click counts on release, and only while the pointer is still over the widget: pressing on it,
// dragging off and letting go does nothing. The type is tested first because the cast is valid
// only for mouse events.
bool isLeftClick(const QWidget *widget, const QEvent *event)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<const QMouseEvent *>(event);
    return mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint());
}

} // namespace

TformAbout::TformAbout() : SecondaryWindow(QStringLiteral("Tahoma"))
{
    setObjectName(QStringLiteral("formAbout"));
    setWindowTitle(QStringLiteral("О программе"));
    setFixedClientSize(359, 129);

    lblVers = createLabel(QStringLiteral("lblVers"), 62, 27);
    lblProgram = createLabel(QStringLiteral("lblProgram"), 62, 8);
    QFont bold = lblProgram->font();
    bold.setBold(true);
    lblProgram->setFont(bold);

    img = createLabel(QStringLiteral("img"), 16, 8);
    img->setPixmap(QPixmap(QStringLiteral(":/images/AboutEmblem.png")));
    img->adjustSize();
    img->installEventFilter(this);

    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(143, 96, 73, 25);
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &TformAbout::btnOkClick);

    lblAuthor = createLabel(QStringLiteral("lblAuthor"), 62, 46);

    lblWeb = createLabel(QStringLiteral("lblWeb"), 62, 65);
    QPalette blue = lblWeb->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    lblWeb->setPalette(blue);
    lblWeb->setCursor(Qt::PointingHandCursor);
    lblWeb->setText(BuildSettings::makerSite().host());
    lblWeb->adjustSize();
    lblWeb->installEventFilter(this);

    btnOk->setFocus();
}

QLabel *TformAbout::createLabel(const QString &name, int left, int top)
{
    auto *label = new QLabel(this);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->move(left, top);
    return label;
}

void TformAbout::FormPrepare()
{
    lblProgram->setText(QStringLiteral("Norvalis"));
    const QString version = GetVersionText(QCoreApplication::applicationFilePath(), false);
    lblVers->setText(QStringLiteral("Версия: ") + version);
    lblAuthor->setText(BuildSettings::copyrightLine());
    // No layout manages these labels, so each must be measured again after its text changes;
    // otherwise it would keep its former size and cut the text off.
    for (QLabel *label : {lblProgram, lblVers, lblAuthor})
        label->adjustSize();
}

QString TformAbout::GetVersionText(const QString &fileName, bool majorMinorOnly) const
{
    return FileVersionInfo::read(fileName).fileVersionText(majorMinorOnly);
}

void TformAbout::btnOkClick()
{
    accept();
}

void TformAbout::lblWebClick()
{
    UrlOpener::open(BuildSettings::makerSite());
}

void TformAbout::imgClick() {}

bool TformAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblWeb && isLeftClick(lblWeb, event))
        lblWebClick();
    else if (watched == img && isLeftClick(img, event))
        imgClick();
    // The click is only observed: the base class still decides whether the event goes on to the
    // label.
    return SecondaryWindow::eventFilter(watched, event);
}

int ShowAboutWindow()
{
    const auto formAbout = std::make_unique<TformAbout>();
    formAbout->FormPrepare();
    return formAbout->exec();
}
