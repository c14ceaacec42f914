/*
 * Shows a fixed notice with a contact address in a scroll box above an OK button, in a modal
 * window of fixed size. The constructor does all the work, including reading the address from the
 * build settings, so ShowOrderWindow only has to build the window, call FormPrepare and run it.
 */
#include "app/info/APPOrder.h"

#include "core/BuildSettings.h"
#include "app/info/ScrollBox.h"

#include <QLabel>
#include <QPushButton>

#include <memory>

TformOrder::TformOrder() : SecondaryWindow(QStringLiteral("Segoe UI"))
{
    setObjectName(QStringLiteral("formOrder"));
    setWindowTitle(QStringLiteral("Заказать выписки из росреестра"));
    setFixedClientSize(352, 295);

    sb = new ScrollBox(0, this);
    sb->setObjectName(QStringLiteral("sb"));
    // Placed by hand in the 352 by 295 client area: the box ends at 8 + 336 = 344, leaving 8
    // pixels on the right, and at 8 + 239 = 247, leaving 15 above the button at 262.
    sb->setGeometry(8, 8, 336, 239);
    Label1 = sb->addText(
        QStringLiteral("Label1"),
        QStringLiteral(
            "На все помещения многоквартирного дома можно получить выписки из из единого государственного реестра прав "
            "на недвижимое имущество и сделок с ним (речь, конечно, идет о помещениях, которые уже зарегистрированы в "
            "Росреестре). Если помещений в доме много, то дальнейшая работа с выписками не удобна, большое количество "
            "файлов xml с данными требует автоматической обработки."));

    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(145, 262, 75, 25);
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &TformOrder::btnOkClick);

    Label2 =
        sb->addText(QStringLiteral("Label2"),
                    QStringLiteral("Мы осуществляем указанную обработку и представляем данные в виде списка, удобного "
                                   "для дальнейшей работы в нашей программе Brivena Управление недвижимостью. Также "
                                   "итог может быть представлен в виде файла Microsoft Excel."));
    Label3 =
        sb->addText(QStringLiteral("Label3"), QStringLiteral("Для заказа выписок обращайтесь по электронной почте ")
                                                  + BuildSettings::contactEmail());

    // The box can take the focus by Tab or click, so its text can be scrolled from the keyboard.
    // The focus still starts on OK, so that Enter closes the window at once.
    sb->setFocusPolicy(Qt::StrongFocus);
    setTabOrder(sb, btnOk);
    btnOk->setFocus();
}

void TformOrder::FormPrepare() {}

void TformOrder::btnOkClick()
{
    accept();
}

int ShowOrderWindow()
{
    const auto formOrder = std::make_unique<TformOrder>();
    formOrder->FormPrepare();
    return formOrder->exec();
}
