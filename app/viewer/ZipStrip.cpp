/*
 * Shows a row of checkable buttons, one for each extract of a ZIP, and reports the one clicked. An
 * extract's index in m_extracts is also its button's id in the exclusive group and its place in
 * the layout, so current() and the click handler find the path by number alone. showExtracts()
 * starts from clear(), and the strip appears only for two or more extracts.
 */
#include "app/viewer/ZipStrip.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

ZipStrip::ZipStrip(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("zipStrip"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xE8, 0xEE, 0xF7));
    setPalette(colours);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("zipStripCaption"));
    layout->addWidget(m_caption);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_buttonRow = new QWidget(scroll);
    m_buttonLayout = new QHBoxLayout(m_buttonRow);
    m_buttonLayout->setContentsMargins(0, 0, 0, 0);
    // This stretch stays last: the buttons are inserted before it, at 0, 1, 2 and so on, and so
    // stay packed together.
    m_buttonLayout->addStretch(1);
    scroll->setWidget(m_buttonRow);
    // One row of buttons, and room for the scroll bar that a long row needs.
    scroll->setFixedHeight(QToolButton().sizeHint().height() + scroll->horizontalScrollBar()->sizeHint().height());
    layout->addWidget(scroll, 1);

    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        if (id >= 0 && id < m_extracts.size())
            Q_EMIT extractChosen(m_extracts.at(id));
    });
    hide();
}

void ZipStrip::clear()
{
    for (QAbstractButton *button : m_group->buttons()) {
        m_group->removeButton(button);
        delete button;
    }
    m_extracts.clear();
    hide();
}

void ZipStrip::showExtracts(const QString &zipPath, const QString &folder, const QStringList &extracts)
{
    clear();
    if (extracts.size() < 2)
        return;
    m_extracts = extracts;
    m_caption->setText(
        QStringLiteral("Выписки в архиве «%1» (%2):").arg(QFileInfo(zipPath).fileName()).arg(extracts.size()));
    const QDir root(folder);
    for (int i = 0; i < extracts.size(); ++i) {
        auto *button = new QToolButton(m_buttonRow);
        button->setObjectName(QStringLiteral("zipExtract%1").arg(i));
        // With the folder /tmp/z, the extract /tmp/z/a/1.xml is shown as a/1.xml, which tells
        // equal file names in different subfolders apart.
        button->setText(root.relativeFilePath(extracts.at(i)));
        button->setToolTip(button->text());
        button->setCheckable(true);
        button->setAutoRaise(true);
        m_group->addButton(button, i);
        m_buttonLayout->insertWidget(i, button);
    }
    // Checking a button by code does not emit idClicked, so extractChosen is not sent for the
    // first extract.
    m_group->button(0)->setChecked(true);
    show();
}

QString ZipStrip::current() const
{
    // checkedId() is -1 when no button is pressed, as after clear(), and the path returned is then
    // empty.
    const int id = m_group->checkedId();
    return id >= 0 && id < m_extracts.size() ? m_extracts.at(id) : QString();
}
