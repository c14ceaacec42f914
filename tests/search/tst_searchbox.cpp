/*
 * Drives a real search box, controller and folder list with simulated mouse and key events and
 * checks what the user then sees. A search goes from the box's text through the controller into
 * the list's file mask, so the checks read the mask first, wait for the list to load, and then
 * compare rows, colour and text. Every test starts with a fresh folder and panel, built by init()
 * and torn down by cleanup(). Message boxes are answered by helper objects that must exist before
 * the key stroke that opens the box.
 */
#include "FolderFixture.h"
#include "ModalAnswerer.h"
#include "OtherUser.h"
#include "TestTimeouts.h"

#include "engine/search/ExtractSearch.h"
#include "app/search/SearchBox.h"
#include "app/search/SearchController.h"
#include "ui/shell/ShellListModel.h"
#include "ui/shell/ShellListView.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// The two texts share the word "номер" and differ in the first one, so "кадастровый" finds the
// first file alone and "условный" the second alone.
const QByteArray kMatching = "<Note>Кадастровый номер</Note>\n";
const QByteArray kOther = "<Note>Условный номер</Note>\n";

// Presses OK on every message box that shows while it lives, keeping the texts.
class MessageBoxes
{
public:
    MessageBoxes()
    {
        // The answer captures this and writes to the lists below, so the object must stay in place
        // while m_answerer can still call it.
        m_answerer.setStandingAnswer([this](QWidget *modal) {
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                texts.append(box->text());
                icons.append(box->icon());
                // Closing the box lets the code that opened it go on; left open, it would hold up
                // the test.
                box->accept();
            }
        });
    }

    QStringList texts;
    QList<QMessageBox::Icon> icons;

private:
    // Declared last, so it is destroyed first: no answer can run once the lists it fills are gone.
    ModalAnswerer m_answerer;
};

// Closes every message box that shows while it lives as a user would with the
// keyboard: the key goes down in the box, which closes on the press; its
// release is left to the test, for the widget that has the focus afterwards.
class MessageBoxesClosedByKeyPress
{
public:
    explicit MessageBoxesClosedByKeyPress(Qt::Key key)
    {
        m_answerer.setStandingAnswer([this, key](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!box)
                return;
            // Taken before the key press, since the press is expected to close the box.
            texts.append(box->text());
            // A key goes to the focused widget, as from a keyboard; a box without one gets the key
            // itself.
            QTest::keyPress(box->focusWidget() ? box->focusWidget() : box, key);
            if (box->isVisible()) { // the key did not close it: the test must not hang
                failedToClose = true;
                box->reject();
            }
        });
    }

    QStringList texts;
    bool failedToClose = false;

private:
    // Last member for the same reason as in MessageBoxes: it goes before texts and failedToClose,
    // which its answer writes.
    ModalAnswerer m_answerer;
};

} // namespace

// The search box and the list in a panel, wired as the main window wires them.
class SearchPanel : public QWidget
{
public:
    SearchPanel()
    {
        auto *layout = new QVBoxLayout(this);
        box = new SearchBox(this);
        list = new ShellListView(this);
        layout->addWidget(box);
        layout->addWidget(list);
        controller = new SearchController(box, list, this);
        // The controller is the context object, so the connection ends with it and the lambda
        // cannot call a deleted controller.
        connect(box, &SearchBox::keyUp, controller, [this](int key) { controller->keyUp(key); });
        connect(box, &SearchBox::buttonClicked, controller, &SearchController::buttonClick);
        resize(400, 400);
    }

    bool waitLoaded() const
    {
        // Runs the event loop until the list is idle, and gives false when the time runs out. If
        // no read is under way it returns true at once, so it does not prove that a read took
        // place.
        return QTest::qWaitFor([this] { return !list->isLoading(); }, kDiskTimeoutMs);
    }

    QStringList listed() const
    {
        // Keeps the row order, so comparisons with it check the sorting too: "sub" comes before
        // "match 1.xml".
        QStringList names;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            names.append(list->model()->index(row, ShellListModel::NameColumn).data().toString());
        return names;
    }

    QToolButton *button(int index) const
    {
        // The box hands out actions, not widgets. The widget for a mouse click or a geometry check
        // is the tool button whose default action is the one at this index.
        for (QToolButton *button : box->findChildren<QToolButton *>()) {
            if (button->defaultAction() == box->button(index))
                return button;
        }
        return nullptr;
    }

    SearchBox *box = nullptr;
    ShellListView *list = nullptr;
    SearchController *controller = nullptr;
};

// Qt Test runs the private slots as tests, apart from init(), cleanup() and the _data() slots.
// init() and cleanup() run around every data row, so rows share no state.
class SearchBoxTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void looks();
    void tooShortText_data();
    void tooShortText();
    void searchNarrowsTheList_data();
    void searchNarrowsTheList();
    void noMatchLeavesFolders();
    void sameResultDoesNotReadAgain();
    void ctrlEnterSearchesTwiceReadsOnce();
    void otherKeysDoNothing();
    void resets_data();
    void resets();
    void escWithoutSearchClearsText();
    void changeOfFolderResets();
    void failedSearchChangesNothing_data();
    void failedSearchChangesNothing();
    void keyPressedElsewhereDoesNotActOnRelease_data();
    void keyPressedElsewhereDoesNotActOnRelease();
    void keyThatClosedAMessageBoxDoesNotReopenIt_data();
    void keyThatClosedAMessageBoxDoesNotReopenIt();

private:
    void showFolder(const QString &path);
    void typeAndSearch(const QString &text);

    std::unique_ptr<FolderFixture> m_folder;
    std::unique_ptr<SearchPanel> m_panel;
};

// Leaves the list loaded with "sub", "match 1.xml" and "other.xml", under the mask "*.xml;*.zip"
// and with nothing searched.
void SearchBoxTest::init()
{
    m_folder = std::make_unique<FolderFixture>();
    m_folder->make(QStringLiteral("match 1.xml"), kMatching);
    m_folder->make(QStringLiteral("other.xml"), kOther);
    m_folder->make(QStringLiteral("sub/"));
    m_panel = std::make_unique<SearchPanel>();
    m_panel->show();
    // The tests need a window on screen for focus, clicks and button geometry.
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    showFolder(m_folder->path());
}

void SearchBoxTest::cleanup()
{
    // The panel goes first, so that the list does not outlive the folder it shows.
    m_panel.reset();
    m_folder.reset();
}

void SearchBoxTest::showFolder(const QString &path)
{
    QVERIFY(m_panel->list->setAbsolutePath(path));
    // Waiting here keeps this read out of the counts of spies that a test sets up later.
    QVERIFY(m_panel->waitLoaded());
}

void SearchBoxTest::typeAndSearch(const QString &text)
{
    m_panel->box->setText(text);
    m_panel->box->setFocus();
    // Sends both press and release. A plain Enter searches on the release, so the mask is already
    // set when this returns, while the list may still be loading.
    QTest::keyClick(m_panel->box, Qt::Key_Return);
}

void SearchBoxTest::looks()
{
    SearchBox *box = m_panel->box;
    QCOMPARE(box->toolTip(), QStringLiteral("Поиск по выпискам"));
    QCOMPARE(box->text(), QString());
    QCOMPARE(box->color(), SearchBox::windowColor());
    QCOMPARE(SearchBox::resultColor, QColor(255, 228, 228));
    const QStringList captions = {QStringLiteral("Поиск"), QStringLiteral("Сброс")};
    for (int index : {0, 1}) {
        QAction *button = box->button(index);
        QVERIFY(button);
        QCOMPARE(button->text(), captions[index]);
        QCOMPARE(button->toolTip(), captions[index]);
        QVERIFY(!button->icon().isNull());
        QVERIFY(m_panel->button(index));
        QCOMPARE(m_panel->button(index)->toolButtonStyle(), Qt::ToolButtonIconOnly);
    }
    // Indexes end at 1; a larger one gives null.
    QVERIFY(!box->button(2));
    // "Поиск" stands left of "Сброс", both inside the box's right edge.
    const QRect search = m_panel->button(SearchBox::SearchButton)->geometry();
    const QRect reset = m_panel->button(SearchBox::ResetButton)->geometry();
    // QRect::right() is the last column inside the rectangle, so a strict "less than" means that
    // the buttons do not overlap.
    QVERIFY2(search.right() < reset.left(), "the search button is not left of the reset button");
    QVERIFY(box->rect().contains(search) && box->rect().contains(reset));
}

void SearchBoxTest::tooShortText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("searchedBefore");
    // Six characters long, but two once the outer spaces are dropped: the limit of three applies
    // to the cleaned text.
    QTest::newRow("two letters in spaces") << "  ка  " << false;
    QTest::newRow("two letters and control characters") << "\tка\x01" << false;
    QTest::newRow("empty") << "" << false;
    // This row has an earlier result to lose: the refusal must keep the mask "match 1.xml" and the
    // result colour.
    QTest::newRow("two letters after a search") << "ка" << true;
}

void SearchBoxTest::tooShortText()
{
    QFETCH(QString, text);
    QFETCH(bool, searchedBefore);
    if (searchedBefore) {
        typeAndSearch(QStringLiteral("кадастровый"));
        QVERIFY(m_panel->waitLoaded());
    }
    // Compared with the state before the refused search, because it differs by row: the default
    // mask and window colour, or those of the earlier search.
    const QString mask = m_panel->list->fileMask();
    const QColor color = m_panel->box->color();
    MessageBoxes boxes;
    typeAndSearch(text);
    QCOMPARE(boxes.texts, QStringList{QStringLiteral("Введите мининум 3 символа")});
    QCOMPARE(boxes.icons.first(), QMessageBox::NoIcon);
    QCOMPARE(m_panel->list->fileMask(), mask);
    QCOMPARE(m_panel->box->color(), color);
    // The text stays as typed, with its spaces and control characters, although the length check
    // ignores them.
    QCOMPARE(m_panel->box->text(), text);
}

void SearchBoxTest::searchNarrowsTheList_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("search button") << "button";
    QTest::newRow("Enter released") << "enter";
    QTest::newRow("keypad Enter released") << "keypad";
    QTest::newRow("Shift+Enter released") << "shift";
}

void SearchBoxTest::searchNarrowsTheList()
{
    QFETCH(QString, how);
    // The list shows no hidden files, so finding this one proves that the search does not take its
    // names from the listed rows.
    m_folder->make(QStringLiteral(".hidden.xml"), kMatching);
    SearchBox *box = m_panel->box;
    // The files have no spaces before the word, so a hit means that the leading spaces were
    // ignored; the box still keeps them.
    box->setText(QStringLiteral("  Кадастровый"));
    box->setFocus();
    if (how == QLatin1String("button"))
        QTest::mouseClick(m_panel->button(SearchBox::SearchButton), Qt::LeftButton);
    else if (how == QLatin1String("enter"))
        QTest::keyClick(box, Qt::Key_Return);
    else if (how == QLatin1String("keypad"))
        QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
    else
        QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier);

    const QString mask = m_panel->list->fileMask();
    // The mask joins the found names with semicolons. The names are looked for one by one, so
    // their order does not matter here.
    QCOMPARE(mask.split(QLatin1Char(';')).size(), 2);
    QVERIFY(mask.contains(QStringLiteral("match 1.xml")));
    QVERIFY(mask.contains(QStringLiteral(".hidden.xml")));
    QVERIFY(m_panel->waitLoaded());
    // The hidden file is in the mask, but the list shows no hidden files.
    QCOMPARE(m_panel->listed(), (QStringList{"sub", "match 1.xml"}));
    QCOMPARE(box->color(), SearchBox::resultColor);
    QCOMPARE(box->text(), QStringLiteral("  Кадастровый"));
}

void SearchBoxTest::noMatchLeavesFolders()
{
    MessageBoxes boxes;
    QSignalSpy said(m_panel->controller, &SearchController::statusMessage);
    typeAndSearch(QStringLiteral("нет такого текста"));
    // An empty mask could be taken for no filter, so an empty result sets a name that none of the
    // files has. Folders are not filtered by the mask and stay listed.
    QCOMPARE(m_panel->list->fileMask(), QStringLiteral("her-na-vorotnik.ololo"));
    // The empty result is told in the status bar, and a search with hits or a reset clears it.
    QCOMPARE(said.size(), 1);
    // takeFirst() also empties the spy, so the size of 1 checked after the next search counts that
    // search's message alone.
    QCOMPARE(said.takeFirst().at(0).toString(), QStringLiteral("Ничего не найдено"));
    QVERIFY(m_panel->waitLoaded());
    QCOMPARE(m_panel->listed(), QStringList{"sub"});
    QCOMPARE(m_panel->box->color(), SearchBox::resultColor);
    QVERIFY(boxes.texts.isEmpty());
    typeAndSearch(QStringLiteral("кадастровый"));
    QCOMPARE(said.size(), 1);
    // An empty message clears the status bar.
    QCOMPARE(said.takeFirst().at(0).toString(), QString());
}

void SearchBoxTest::sameResultDoesNotReadAgain()
{
    typeAndSearch(QStringLiteral("кадастровый"));
    QVERIFY(m_panel->waitLoaded());
    // Created after the first read has finished, so it counts reads caused by the second search
    // alone.
    QSignalSpy reads(m_panel->list, &ShellListView::loadFinished);
    // Longer and in capitals, yet it matches the same single file. The new mask equals the old
    // one, and the list is not read again.
    typeAndSearch(QStringLiteral("КАДАСТРОВЫЙ НОМЕР"));
    QCOMPARE(m_panel->list->fileMask(), QStringLiteral("match 1.xml"));
    // Needed beside the count: a read that has just begun has not sent loadFinished yet, and the
    // count would still be 0.
    QVERIFY(!m_panel->list->isLoading());
    QCOMPARE(reads.count(), 0);
}

// Ctrl+Enter presses the default button when the keys go down and searches
// again when Enter is released; the second search writes the same mask.
void SearchBoxTest::ctrlEnterSearchesTwiceReadsOnce()
{
    SearchBox *box = m_panel->box;
    QSignalSpy clicks(box, &SearchBox::buttonClicked);
    QSignalSpy keys(box, &SearchBox::keyUp);
    box->setText(QStringLiteral("кадастровый"));
    box->setFocus();
    QTest::keyPress(box, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(m_panel->list->fileMask(), QStringLiteral("match 1.xml"));
    // The first search did change the mask, so a read is under way. It must end before the next
    // spy is made, or its loadFinished would be counted.
    QVERIFY(m_panel->list->isLoading());
    QVERIFY(m_panel->waitLoaded());

    QSignalSpy reads(m_panel->list, &ShellListView::loadFinished);
    QTest::keyRelease(box, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(keys.count(), 2); // Enter, then Ctrl
    QCOMPARE(keys.first().first().toInt(), int(Qt::Key_Return));
    // Still 1: the release reaches the controller through keyUp, not through the button.
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(m_panel->list->fileMask(), QStringLiteral("match 1.xml"));
    QVERIFY(!m_panel->list->isLoading());
    QCOMPARE(reads.count(), 0);
}

void SearchBoxTest::otherKeysDoNothing()
{
    SearchBox *box = m_panel->box;
    box->setFocus();
    // Each letter's release is a key-up in the box as well, but not of a key that searches or
    // resets.
    QTest::keyClicks(box, QStringLiteral("number"));
    QTest::keyClick(box, Qt::Key_Space);
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(m_panel->list->fileMask(), QStringLiteral("*.xml;*.zip"));
    QCOMPARE(box->color(), SearchBox::windowColor());
    // The space is typed as text, while Tab adds nothing.
    QCOMPARE(box->text(), QStringLiteral("number "));
}

void SearchBoxTest::resets_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("reset button") << "button";
    QTest::newRow("Esc released") << "esc";
    QTest::newRow("Ctrl+Esc released") << "ctrl+esc";
}

void SearchBoxTest::resets()
{
    QFETCH(QString, how);
    typeAndSearch(QStringLiteral("кадастровый"));
    QVERIFY(m_panel->waitLoaded());
    QCOMPARE(m_panel->listed(), (QStringList{"sub", "match 1.xml"}));

    SearchBox *box = m_panel->box;
    if (how == QLatin1String("button"))
        QTest::mouseClick(m_panel->button(SearchBox::ResetButton), Qt::LeftButton);
    else
        QTest::keyClick(box, Qt::Key_Escape, how == QLatin1String("esc") ? Qt::NoModifier : Qt::ControlModifier);
    // Mask, text and colour are back as soon as the event returns; the rows follow when the read
    // ends.
    QCOMPARE(m_panel->list->fileMask(), QStringLiteral("*.xml;*.zip"));
    QCOMPARE(box->text(), QString());
    QCOMPARE(box->color(), SearchBox::windowColor());
    QVERIFY(m_panel->waitLoaded());
    QCOMPARE(m_panel->listed(), (QStringList{"sub", "match 1.xml", "other.xml"}));
}

void SearchBoxTest::escWithoutSearchClearsText()
{
    // The mask is the default one already, so Esc has text to clear but no reason for a read.
    QSignalSpy reads(m_panel->list, &ShellListView::loadFinished);
    SearchBox *box = m_panel->box;
    box->setText(QStringLiteral("кадастровый"));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Escape);
    QCOMPARE(box->text(), QString());
    QCOMPARE(box->color(), SearchBox::windowColor());
    QCOMPARE(m_panel->list->fileMask(), QStringLiteral("*.xml;*.zip"));
    QVERIFY(!m_panel->list->isLoading());
    QCOMPARE(reads.count(), 0);
}

// The main window resets on the tree's change of folder, before or after the
// list has moved.
void SearchBoxTest::changeOfFolderResets()
{
    FolderFixture other;
    other.make(QStringLiteral("a.xml"), kOther);
    other.make(QStringLiteral("b.txt"));
    typeAndSearch(QStringLiteral("кадастровый"));
    QVERIFY(m_panel->waitLoaded());

    // First order: reset while the list still shows the old folder, then move.
    m_panel->controller->resetSearch();
    showFolder(other.path());
    QCOMPARE(m_panel->list->fileMask(), QStringLiteral("*.xml;*.zip"));
    QCOMPARE(m_panel->box->text(), QString());
    QCOMPARE(m_panel->box->color(), SearchBox::windowColor());
    // "b.txt" is missing because the default mask lets through xml and zip files only.
    QCOMPARE(m_panel->listed(), QStringList{"a.xml"});

    typeAndSearch(QStringLiteral("условный"));
    QVERIFY(m_panel->waitLoaded());
    QCOMPARE(m_panel->listed(), QStringList{"a.xml"});
    // Second order: move first, reset afterwards. The mask from the search was "a.xml", which fits
    // no file here, so the full listing below shows that the reset took effect. It also takes the
    // list off the other folder before that one is destroyed.
    showFolder(m_folder->path());
    m_panel->controller->resetSearch();
    QVERIFY(m_panel->waitLoaded());
    QCOMPARE(m_panel->listed(), (QStringList{"sub", "match 1.xml", "other.xml"}));
    QCOMPARE(m_panel->box->color(), SearchBox::windowColor());
}

void SearchBoxTest::failedSearchChangesNothing_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("message");
    QTest::newRow("unreadable file") << "locked"
                                     << "File access denied.";
    QTest::newRow("link that leads nowhere") << "dangling"
                                             << "The specified file was not found.";
}

void SearchBoxTest::failedSearchChangesNothing()
{
    QFETCH(QString, entry);
    QFETCH(QString, message);
    // Gives the failing search a result to preserve: the mask "match 1.xml" and its colour.
    typeAndSearch(QStringLiteral("кадастровый"));
    QVERIFY(m_panel->waitLoaded());
    // Both cases add a "zz.xml" that cannot be opened: one has no permissions at all, the other is
    // a link to a name that does not exist.
    if (entry == QLatin1String("locked"))
        QVERIFY(QFile::setPermissions(m_folder->make(QStringLiteral("zz.xml"), kMatching), {}));
    else
        QVERIFY(QFile::link(m_folder->path(QStringLiteral("missing")), m_folder->path(QStringLiteral("zz.xml"))));

    MessageBoxes boxes;
    {
        // Root could read the locked file and the search would not fail. The block limits the
        // switch to the search, so the checks and the removal of the folder run as the first user
        // again.
        const OtherUser reader;
        typeAndSearch(QStringLiteral("условный"));
    }
    QCOMPARE(boxes.texts, QStringList{message});
    QCOMPARE(boxes.icons.first(), QMessageBox::Critical);
    // "other.xml" does contain the text, so a search that skipped the bad file would have set that
    // mask instead.
    QCOMPARE(m_panel->list->fileMask(), QStringLiteral("match 1.xml"));
    QCOMPARE(m_panel->box->color(), SearchBox::resultColor);
    QCOMPARE(m_panel->box->text(), QStringLiteral("условный"));
}

// The release of a key that went down in another widget (a dialog's Enter or
// Esc that closed it, focus moving to the box meanwhile) does nothing; the box
// acts on a key that went down and came up in it.
void SearchBoxTest::keyPressedElsewhereDoesNotActOnRelease_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    // What the whole key stroke does afterwards, starting from "match 1.xml": a search gives
    // "other.xml", a text that is too short changes nothing, and Esc restores "*.xml;*.zip".
    QTest::addColumn<QString>("maskAfterClick");
    QTest::addColumn<QStringList>("messagesAfterClick");
    const QStringList none;
    const QStringList tooShort{QStringLiteral("Введите мининум 3 символа")};
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << "условный"
                           << "other.xml" << none;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "условный"
                                  << "other.xml" << none;
    QTest::newRow("Enter on a short text") << int(Qt::Key_Return) << int(Qt::NoModifier) << "ус"
                                           << "match 1.xml" << tooShort;
    QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier) << "условный"
                         << "*.xml;*.zip" << none;
}

void SearchBoxTest::keyPressedElsewhereDoesNotActOnRelease()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, maskAfterClick);
    QFETCH(QStringList, messagesAfterClick);
    typeAndSearch(QStringLiteral("кадастровый"));
    QVERIFY(m_panel->waitLoaded());
    // The panel owns it, so it goes away in cleanup().
    auto *elsewhere = new QLineEdit(m_panel.get());
    m_panel->layout()->addWidget(elsewhere);
    SearchBox *box = m_panel->box;
    box->setText(text);
    QSignalSpy keyUps(box, &SearchBox::keyUp);

    MessageBoxes boxes;
    elsewhere->setFocus();
    QTest::keyPress(elsewhere, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The focus moves between press and release, so the box sees a release without its press.
    box->setFocus();
    QTest::keyRelease(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The box itself holds the signal back, so the controller is not told of the release.
    QCOMPARE(keyUps.count(), 0);
    QVERIFY(boxes.texts.isEmpty());
    QCOMPARE(m_panel->list->fileMask(), QStringLiteral("match 1.xml"));
    QCOMPARE(box->color(), SearchBox::resultColor);
    QCOMPARE(box->text(), text);

    // The whole key stroke in the box still acts.
    QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // One key-up per stroke, for the keypad row too: KeypadModifier marks where the key is and is
    // not a key that gets released.
    QCOMPARE(keyUps.count(), 1);
    QCOMPARE(boxes.texts, messagesAfterClick);
    QCOMPARE(m_panel->list->fileMask(), maskAfterClick);
}

// A message box that a key stroke in the box opened, closed by pressing Enter
// or Esc in it: the key comes up in the box again and must not open the
// message once more.
void SearchBoxTest::keyThatClosedAMessageBoxDoesNotReopenIt_data()
{
    QTest::addColumn<int>("openingModifiers");
    QTest::addColumn<int>("closingKey");
    QTest::newRow("Enter, closed with Enter") << int(Qt::NoModifier) << int(Qt::Key_Return);
    QTest::newRow("Enter, closed with Esc") << int(Qt::NoModifier) << int(Qt::Key_Escape);
    // Ctrl+Enter searches on the press: the message opens while Enter is down.
    QTest::newRow("Ctrl+Enter, closed with Enter") << int(Qt::ControlModifier) << int(Qt::Key_Return);
}

void SearchBoxTest::keyThatClosedAMessageBoxDoesNotReopenIt()
{
    QFETCH(int, openingModifiers);
    QFETCH(int, closingKey);
    const auto opening = Qt::KeyboardModifiers(openingModifiers);
    SearchBox *box = m_panel->box;
    // Two letters, one short of the limit, so that the search answers with a message.
    box->setText(QStringLiteral("ка"));
    box->setFocus();
    // The focus check further down depends on the panel being the active window, which it must
    // become again after the message closes.
    QVERIFY(QTest::qWaitForWindowActive(m_panel.get()));

    MessageBoxesClosedByKeyPress boxes{Qt::Key(closingKey)};
    // With Ctrl the press alone opens the message, so no release is sent yet. A plain Enter needs
    // the full click, since its release opens it.
    if (opening & Qt::ControlModifier)
        QTest::keyPress(box, Qt::Key_Return, opening); // the release goes to the message box
    else
        QTest::keyClick(box, Qt::Key_Return, opening);
    QCOMPARE(boxes.texts, QStringList{QStringLiteral("Введите мининум 3 символа")});
    // Checked before going on: if the key had not closed the box, the release below would test
    // nothing.
    QVERIFY(!boxes.failedToClose);
    // The key that closed the box comes up where the focus goes back to (the
    // window manager activates the panel again; the offscreen platform has none).
    m_panel->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_panel.get()));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box));
    // For Ctrl+Enter closed with Enter, this releases the very key that opened the message, and
    // Ctrl after it.
    QTest::keyRelease(box, Qt::Key(closingKey), opening);
    // A message opened again would have added a second text.
    QCOMPARE(boxes.texts.size(), 1);
    QCOMPARE(box->text(), QStringLiteral("ка"));
    QCOMPARE(m_panel->list->fileMask(), QStringLiteral("*.xml;*.zip"));
}

// Makes the QApplication that the widgets need and runs the tests. The class with Q_OBJECT is
// defined in a .cpp file, so its moc output has to be included below.
QTEST_MAIN(SearchBoxTest)
#include "tst_searchbox.moc"
