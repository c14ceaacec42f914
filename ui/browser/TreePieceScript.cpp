#include "ui/browser/TreePieceScript.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QWebEngineScript>

namespace {

const char kTreePieces[] = R"(
(function () {
    'use strict';
    if (window.norvalisTree)
        return;
    var pieces = null;  // the waiting comments by number; null once in place
    var parents = null; // the piece whose markup holds each one's place; -1: the page
    var texts = [];     // a piece's text as the reader sees it, lower case, once searched
    var watcher = null;

    var load = function () {
        if (pieces === null) {
            pieces = [];
            parents = [];
            var store = document.getElementById('nv-pieces');
            for (var node = store ? store.firstChild : null; node; node = node.nextSibling) {
                if (node.nodeType !== Node.COMMENT_NODE)
                    continue;
                var colon = node.data.indexOf(':');
                parents.push(colon > 0 ? parseInt(node.data.slice(0, colon), 10) : -1);
                pieces.push(node);
            }
        }
        return pieces.length > 0;
    };
    var markupOf = function (n) {
        var data = pieces[n].data;
        return data.slice(data.indexOf(':') + 1);
    };
    var textOf = function (n) {
        if (texts[n] === undefined)
            texts[n] = markupOf(n).replace(/<[^>]*>/g, '').replace(/&lt;/g, '<').replace(/&gt;/g, '>')
                .replace(/&quot;/g, '"').replace(/&#39;/g, "'").replace(/&amp;/g, '&').toLowerCase();
        return texts[n];
    };

    // Puts piece n where its place is; false when its place is not in the
    // page yet. unfold: open the folded element whose content it is.
    var put = function (n, unfold) {
        if (!pieces[n])
            return false;
        var place = document.querySelector('[data-piece="' + n + '"]');
        if (!place)
            return false;
        var markup = markupOf(n);
        pieces[n].remove();
        pieces[n] = null;
        delete texts[n];
        if (place.tagName === 'BUTTON') {
            place.insertAdjacentHTML('beforebegin', markup);
            place.remove();
        } else {
            place.removeAttribute('data-piece');
            place.innerHTML = markup;
            if (unfold && place.parentElement && place.parentElement.tagName === 'DETAILS')
                place.parentElement.open = true;
        }
        watchFurtherLines();
        return true;
    };

    // The further lines come as the reader scrolls down to them.
    var watchFurtherLines = function () {
        if (typeof IntersectionObserver !== 'function')
            return;
        if (!watcher) {
            watcher = new IntersectionObserver(function (entries) {
                entries.forEach(function (entry) {
                    var line = entry.target;
                    watcher.unobserve(line);
                    if (entry.isIntersecting && line.isConnected && line.hasAttribute('data-piece') && load())
                        put(parseInt(line.getAttribute('data-piece'), 10), false);
                    else if (line.isConnected && line.hasAttribute('data-piece'))
                        watcher.observe(line);
                });
            }, {rootMargin: '0px 0px 600px 0px'});
        }
        document.querySelectorAll('button.more[data-piece]').forEach(function (line) { watcher.observe(line); });
    };

    document.addEventListener('toggle', function (event) {
        var details = event.target;
        if (!details.open || details.tagName !== 'DETAILS' || !load())
            return;
        var place = details.querySelector(':scope > div[data-piece]');
        if (place)
            put(parseInt(place.getAttribute('data-piece'), 10), false);
    }, true);
    document.addEventListener('click', function (event) {
        var line = event.target && event.target.closest ? event.target.closest('button.more[data-piece]') : null;
        if (line && load())
            put(parseInt(line.getAttribute('data-piece'), 10), false);
    }, true);

    window.norvalisTree = {
        reveal: function (text) {
            if (!text || !load())
                return 0;
            var wanted = text.toLowerCase();
            for (var n = 0; n < pieces.length; ++n) {
                if (!pieces[n] || textOf(n).indexOf(wanted) < 0)
                    continue;
                var chain = [];
                for (var p = n; p >= 0 && pieces[p]; p = parents[p])
                    chain.unshift(p);
                var done = 0;
                chain.forEach(function (piece) { done += put(piece, true) ? 1 : 0; });
                if (done > 0)
                    return done;
            }
            return 0;
        }
    };
    if (document.getElementById('nv-pieces'))
        watchFurtherLines();
})();
)";

} // namespace

QWebEngineScript TreePieceScript::script()
{
    QWebEngineScript script;
    script.setName(QStringLiteral("norvalis-tree-pieces"));
    script.setSourceCode(QString::fromUtf8(kTreePieces));
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

QString TreePieceScript::reveal(const QString &text)
{
    const QString argument = QString::fromUtf8(QJsonDocument::fromVariant(QVariantList{text}).toJson(QJsonDocument::Compact));
    return QStringLiteral("(window.norvalisTree ? window.norvalisTree.reveal(%1[0]) : 0)").arg(argument);
}
