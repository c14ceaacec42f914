/*
 * Supplies the script that moves pieces of markup, kept as comments inside the nv-pieces element,
 * into the page when they are needed, and the expression that searches them. Unfolding, clicking,
 * scrolling and searching all end in the script's put, which fills a folded element's place or
 * splits the line standing for a run of siblings. The comments are indexed once, at the first
 * need, and a piece leaves the store when it is placed, so it cannot be put in twice. The script
 * must be installed before the page loads, since the search expression calls the object it leaves
 * on window.
 */
#include "ui/browser/TreePieceScript.h"

#include <QJsonDocument>
#include <QVariant>
#include <QWebEngineScript>

namespace {

// A comment headed "x 2 5 40:" is a piece of kind x, held by piece 2, following piece 5 in its
// run, with 40 elements at its top level. A piece must be stored after the one it follows, or it
// starts a run of its own. If a line stands for pieces 0 to 4 and piece 2 is wanted, the line
// keeps 0 and 1, the markup goes after it, and a copy of the line stands for 3 and 4. The copy
// keeps data-run, the run's first piece, by which lineOf finds it. Entities are decoded with &amp;
// last, so that &amp;lt; reads as &lt; and not as a bracket.
const char kTreePieces[] = R"(
(function () {
    'use strict';
    if (window.norvalisTree)
        return;
    // Of each piece: its comment (null once in place), its kind, the piece
    // holding its place, the pieces of its run before and after it, and the
    // elements at its top level.
    var pieces = null;
    var kinds = [], parents = [], previous = [], nexts = [], elements = [];
    var texts = []; // a piece's text as the reader sees it, lower case, once searched
    var watcher = null;

    var load = function () {
        if (pieces === null) {
            pieces = [];
            var store = document.getElementById('nv-pieces');
            for (var node = store ? store.firstChild : null; node; node = node.nextSibling) {
                if (node.nodeType !== Node.COMMENT_NODE)
                    continue;
                var head = node.data.slice(0, node.data.indexOf(':')).split(' ');
                var n = pieces.length;
                var follows = parseInt(head[2], 10);
                var known = follows >= 0 && follows < n;
                pieces.push(node);
                kinds.push(head[0]);
                parents.push(parseInt(head[1], 10));
                elements.push(parseInt(head[3], 10) || 0);
                nexts.push(-1);
                previous.push(known ? follows : -1);
                if (known)
                    nexts[follows] = n;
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
    var take = function (n) {
        var markup = markupOf(n);
        pieces[n].remove();
        pieces[n] = null;
        delete texts[n];
        return markup;
    };

    // A line stands for the pieces first…last of a run (no data-last: to its end).
    var firstOf = function (line) { return parseInt(line.getAttribute('data-piece'), 10); };
    var piecesOf = function (line) {
        var last = line.hasAttribute('data-last') ? parseInt(line.getAttribute('data-last'), 10) : -1;
        var list = [];
        for (var n = firstOf(line); n >= 0; n = nexts[n]) {
            list.push(n);
            if (n === last)
                break;
        }
        return list;
    };
    var label = function (line) {
        var count = 0;
        piecesOf(line).forEach(function (n) { count += elements[n]; });
        line.textContent = count > 0 ? 'Показать дальше: ещё элементов на этом уровне — ' + count.toLocaleString('ru-RU')
                                     : 'Показать дальше';
    };
    var lineOf = function (n) {
        var run = n;
        while (previous[run] >= 0)
            run = previous[run];
        var lines = document.querySelectorAll('button.more[data-run="' + run + '"]');
        for (var i = 0; i < lines.length; ++i) {
            if (piecesOf(lines[i]).indexOf(n) >= 0)
                return lines[i];
        }
        return null;
    };

    // Puts the siblings of run piece n where its line stands: the line stays
    // for the pieces before n, and one more after n's lines stands for those
    // after it.
    var putSiblings = function (n) {
        var line = lineOf(n);
        if (!line)
            return false;
        var run = piecesOf(line);
        var at = run.indexOf(n);
        var following = line.nextSibling;
        var parent = line.parentNode;
        if (at > 0) {
            line.setAttribute('data-last', run[at - 1]);
            label(line);
            line.insertAdjacentHTML('afterend', take(n));
        } else {
            line.insertAdjacentHTML('beforebegin', take(n));
            line.remove();
        }
        if (at + 1 < run.length) {
            var rest = line.cloneNode(false);
            rest.setAttribute('data-piece', run[at + 1]);
            rest.setAttribute('data-last', run[run.length - 1]);
            parent.insertBefore(rest, following);
            label(rest);
        }
        return true;
    };

    // Puts piece n in place; false when its place is not in the page yet.
    // unfold: open the folded element whose content it is.
    var put = function (n, unfold) {
        if (!pieces[n])
            return false;
        if (kinds[n] === 'b') {
            var place = document.querySelector('div[data-piece="' + n + '"]');
            if (!place)
                return false;
            place.removeAttribute('data-piece');
            place.innerHTML = take(n);
            if (unfold && place.parentElement && place.parentElement.tagName === 'DETAILS')
                place.parentElement.open = true;
        } else if (!putSiblings(n)) {
            return false;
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
                    if (entry.isIntersecting && line.isConnected && line.hasAttribute('data-piece') && load())
                        put(firstOf(line), false);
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
            put(firstOf(line), false);
    }, true);

    window.norvalisTree = {
        reveal: function (text) {
            if (!text || !load())
                return 0;
            var wanted = text.toLowerCase();
            for (var n = 0; n < pieces.length; ++n) {
                if (!pieces[n] || textOf(n).indexOf(wanted) < 0)
                    continue;
                // The pieces that hold its place, from the one in the page down.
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

// The script returns at once if window.norvalisTree exists, so running it twice in one document
// does not double its listeners. These listen in the capture phase because toggle events do not
// bubble up to the document.
QWebEngineScript TreePieceScript::script()
{
    QWebEngineScript script;
    script.setName(QStringLiteral("norvalis-tree-pieces"));
    // The source holds Cyrillic labels for the lines, so it has to be read as UTF-8.
    script.setSourceCode(QString::fromUtf8(kTreePieces));
    // The document has been parsed by then, so the check for nv-pieces at the script's end can
    // find the store and start watching the lines. Run at document creation, it would find
    // nothing, and lines would not come by scrolling until some piece had been placed another way.
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    // Must be the world in which the text from reveal is run: each world has its own window
    // properties, though they share the page's elements.
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

// Pieces are searched in stored order, skipping those already placed. For a match, the holders
// still waiting are put in first, outermost before innermost, because a piece's place exists only
// once its holder is in the page. If nothing of that chain can be placed, the search goes on to
// the next match. The count includes the holders: a match inside two waiting pieces gives 3.
QString TreePieceScript::reveal(const QString &text)
{
    // JSON escapes the quotes, backslashes and line breaks that would otherwise end or break the
    // JavaScript string. The text is wrapped in a list because the document needs an array or
    // object at its top: a"b becomes ["a\"b"], and the [0] below takes the string out again.
    const QString argument =
        QString::fromUtf8(QJsonDocument::fromVariant(QVariantList{text}).toJson(QJsonDocument::Compact));
    // Where the script has not run, the expression gives 0, the same answer as for a text that was
    // not found. A single arg call leaves percent signs in the sought text as they are.
    return QStringLiteral("(window.norvalisTree ? window.norvalisTree.reveal(%1[0]) : 0)").arg(argument);
}
