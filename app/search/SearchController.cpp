/*
 * Routes keys and buttons of the search box to one of two actions on the list's file mask. Keys
 * are translated to button indexes first, so a key and its button take the same path. A search
 * gets its mask before it touches the list or the box, so both early returns leave mask, colour
 * and status text alone.
 */
#include "app/search/SearchController.h"

#include "core/AppError.h"
#include "ui/widgets/ErrorBox.h"
#include "engine/search/ExtractSearch.h"
#include "app/search/SearchBox.h"
#include "ui/shell/ShellListView.h"

const QString SearchController::nothingFoundMessage = QStringLiteral("Ничего не найдено");

SearchController::SearchController(SearchBox *box, ShellListView *list, QObject *parent)
    : QObject(parent), m_box(box), m_list(list)
{}

void SearchController::keyUp(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        buttonClick(SearchBox::SearchButton);
    else if (key == Qt::Key_Escape)
        buttonClick(SearchBox::ResetButton);
}

void SearchController::buttonClick(int index)
{
    if (index == SearchBox::SearchButton)
        search();
    else if (index == SearchBox::ResetButton)
        resetSearch();
}

void SearchController::search()
{
    if (!ExtractSearch::isLongEnough(m_box->text())) {
        ErrorBox::showMessage(ExtractSearch::tooShortMessage, m_box->window());
        return;
    }
    QString mask;
    try {
        mask = ExtractSearch::searchExtracts(m_list->absolutePath(), m_box->text());
    } catch (const AppError &error) {
        ErrorBox::showError(error.message(), m_box->window());
        return;
    }
    // A search without hits yields a mask too, emptyResultMask, and is applied like any other.
    m_list->setFileMask(mask);
    m_box->setColor(SearchBox::resultColor);
    // The list keeps its folders: the empty result is told in words.
    Q_EMIT statusMessage(mask == ExtractSearch::emptyResultMask ? nothingFoundMessage : QString());
}

void SearchController::resetSearch()
{
    // A list that already has the plain mask is not given it again.
    if (m_list->fileMask() != ExtractSearch::plainMask)
        m_list->setFileMask(ExtractSearch::plainMask);
    m_box->clear();
    m_box->setColor(SearchBox::windowColor());
    Q_EMIT statusMessage(QString());
}
