#include "ui/browser/SealedPageContent.h"

#include "engine/render/HtmlPage.h"

namespace {

// Just after the doctype, when the page starts with one (before it the page
// would be laid out in quirks mode), else the page's start: the policy then
// stands before anything the page holds, a script in front of its head too.
qsizetype policyPlace(const QByteArray &html)
{
    qsizetype at = 0;
    if (html.startsWith("\xEF\xBB\xBF"))
        at = 3;
    while (at < html.size() && QByteArrayView(" \t\r\n").contains(html.at(at)))
        ++at;
    if (qstrnicmp(html.constData() + at, "<!doctype", 9) == 0) {
        const qsizetype end = html.indexOf('>', at);
        return end < 0 ? html.size() : end + 1;
    }
    return at;
}

bool isNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// The length of the frame tag name ("iframe", "frame", "frameset") at at,
// any letter case; 0 when there is none.
qsizetype frameTagLength(const QByteArray &html, qsizetype at)
{
    for (const char *name : {"iframe", "frameset", "frame"}) {
        const qsizetype length = qsizetype(qstrlen(name));
        if (qstrnicmp(html.constData() + at, name, length) == 0 && !isNameCharacter(html.at(at + length)))
            return length;
    }
    return 0;
}

} // namespace

// Inline scripts and handlers only, no code from files (a script beside the
// extract came with the data); code made from strings, which old scripts pass
// to timers, reaches no further than the page. Pictures and style sheets only
// from the page itself; no requests, frames, workers, forms or plugins.
const char SealedPageContent::scriptPolicy[] =
    "default-src 'none'; script-src 'unsafe-inline' 'unsafe-eval'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data: blob:; font-src 'self' data:; media-src 'none'; connect-src 'none'; frame-src 'none'; "
    "child-src 'none'; worker-src 'none'; object-src 'none'; manifest-src 'none'; form-action 'none'; "
    "base-uri 'none'";
const char SealedPageContent::noScriptPolicy[] = "script-src 'none'";

void SealedPageContent::seal(RenderedPage &page)
{
    if (!isHtml(page)) {
        page.runsScripts = false;
        return;
    }
    insertPolicy(page.html, page.runsScripts ? scriptPolicy : noScriptPolicy);
    if (page.runsScripts)
        disarmFrames(page.html);
    if (!page.runsScripts && !page.scriptsOffReason.isEmpty() && hasScripts(page.html)) {
        insertNotice(page.html, QStringLiteral("Сценарии страницы не запущены: %1. То, что они рисуют (например, "
                                               "чертежи), не показано. Сценарии запускаются только у таблиц стилей с "
                                               "сайтов Росреестра и у их копий в папке таблиц стилей; список сайтов "
                                               "задаёт ключ ScriptHosts раздела [Render] файла настроек.")
                                    .arg(page.scriptsOffReason));
    }
}

RenderedPage SealedPageContent::withoutScripts(RenderedPage page, const QString &notice)
{
    page.runsScripts = false;
    page.html.replace(scriptPolicy, noScriptPolicy);
    insertNotice(page.html, notice);
    return page;
}

bool SealedPageContent::isHtml(const RenderedPage &page)
{
    return page.mimeType.startsWith("text/html");
}

// Any "<script" tag, in any letter case.
bool SealedPageContent::hasScripts(const QByteArray &html)
{
    for (qsizetype at = html.indexOf('<'); at >= 0; at = html.indexOf('<', at + 1)) {
        if (qstrnicmp(html.constData() + at + 1, "script", 6) == 0) // the data end in a NUL
            return true;
    }
    return false;
}

// Frames in the page's text become elements of no meaning: a page that runs
// scripts holds no frames, and the window of a blank frame would be a way past
// what SealedPage takes out of the page's own.
void SealedPageContent::disarmFrames(QByteArray &html)
{
    QByteArray disarmed;
    qsizetype copied = 0;
    for (qsizetype at = html.indexOf('<'); at >= 0; at = html.indexOf('<', at + 1)) {
        const qsizetype name = at + 1 + (html.at(at + 1) == '/' ? 1 : 0); // the data end in a NUL
        if (frameTagLength(html, name) == 0)
            continue;
        if (disarmed.isEmpty())
            disarmed.reserve(html.size() + 64);
        disarmed.append(html.constData() + copied, name - copied).append("norvalis-");
        copied = name;
    }
    if (copied == 0)
        return;
    disarmed.append(html.constData() + copied, html.size() - copied);
    html = disarmed;
}

void SealedPageContent::insertPolicy(QByteArray &html, const char *policy)
{
    html.insert(policyPlace(html),
                QByteArray("<meta http-equiv=\"Content-Security-Policy\" content=\"") + policy + "\">");
}

void SealedPageContent::insertNotice(QByteArray &html, const QString &notice)
{
    HtmlPage::insertAtBodyStart(html, QStringLiteral("<div class=\"norvalis-scripts-off\" style=\"border:1px solid "
                                                     "#b35900;background:#fff4e5;color:#000;padding:6px 10px;"
                                                     "margin:0 0 8px;font:13px sans-serif\">")
                                          + QString::fromUtf8(HtmlPage::escaped(notice)) + QStringLiteral("</div>"));
}
