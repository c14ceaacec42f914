#pragma once

#include "engine/render/RenderedPage.h"

// What a page carries into the view so that its scripts, when it may run
// them, reach nothing outside it: a Content-Security-Policy at its top that
// lets only its own inline scripts run and lets them fetch and send nothing,
// and no frames; for a page that may not, a policy that lets no script run.
// A page whose scripts stay off but that has some says why at its top.
class SealedPageContent
{
public:
    // Seals page as it will be shown. Only an HTML page runs scripts.
    static void seal(RenderedPage &page);
    // The same page with its scripts off and notice at its top.
    static RenderedPage withoutScripts(RenderedPage page, const QString &notice);

    // The policy of a page that runs its scripts, and of one that does not.
    static const char scriptPolicy[];
    static const char noScriptPolicy[];

private:
    static bool isHtml(const RenderedPage &page);
    static bool hasScripts(const QByteArray &html);
    static void disarmFrames(QByteArray &html);
    static void insertPolicy(QByteArray &html, const char *policy);
    static void insertNotice(QByteArray &html, const QString &notice);
};
