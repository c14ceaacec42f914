/*
 * Builds the three JavaScript texts that cut a loaded page into numbered blocks, let a range of
 * them print, and put the page back. Nothing runs here: each method returns source text for its
 * caller to run in the page. The read script leaves a tree in window.__nvSheets whose nodes know
 * the first and last block below them; the show script walks that tree, and the finish script
 * takes off the marks listed there and deletes it. So reading comes first, showing may be
 * repeated, and finishing must come before another read, which would replace the lists of what is
 * still marked.
 */
#include "ui/browser/SheetPageScript.h"

namespace {

// Blocks are numbered in document order: an element not cut further is one block, and a cut one
// spans the blocks of its children. A divisible element within partHeight is still cut when a
// section starts inside it, so that its blocks can belong to different sections. After an
// outermost section ends it stays current for the blocks that follow. In a .cv block of 3000
// pixels, two children holding 9 and 19 elements weigh 10 and 20 and get 1000 and 2000. THEAD and
// the like belong to no block, so a table's heading prints with whichever of its rows are let
// through.
const char kRead[] = R"JS(
(function (partHeight, pageHeight) {
    var doc = document.querySelector('body > .doc');
    if (!doc || !document.querySelector('meta[name="generator"][content="Norvalis"]'))
        return null;
    var text = function (el) { return el ? el.textContent.replace(/\s+/g, ' ').trim() : ''; };
    var off = 'nv-sheet-off';
    var style = document.createElement('style');
    style.id = 'nv-sheet-style';
    var long = 'nv-sheet-long';
    style.textContent = '@media print { .' + off + ' { display: none !important; } .' + long
        + ' { break-inside: auto !important; page-break-inside: auto !important; } }';
    document.head.appendChild(style);
    // A block kept whole that is longer than a sheet would only leave a blank sheet before it.
    // Blocks the screen skips laying out (.cv) are measured by their own
    // estimate and never looked into: that would lay them all out at once.
    var longBlocks = Array.prototype.filter.call(doc.querySelectorAll('.part, .keep'), function (el) {
        return !el.closest('.cv') && el.getBoundingClientRect().height > pageHeight;
    });
    longBlocks.forEach(function (el) { el.classList.add(long); });

    var sections = [], sectionOf = new Map();
    doc.querySelectorAll('[data-razdel]').forEach(function (el) {
        var own = Array.prototype.some.call(el.querySelectorAll('.secno'), function (no) {
            return no.closest('[data-razdel]') === el;
        });
        sectionOf.set(el, sections.length);
        sections.push({number: el.getAttribute('data-razdel'), numbersItself: own});
    });
    if (!sections.length)
        sections.push({number: '1', numbersItself: false});

    // The closing lines and the stamp move into the frame of every sheet.
    var always = Array.prototype.slice.call(doc.querySelectorAll('table.sign, .mp'));
    always = always.concat(Array.prototype.slice.call(document.querySelectorAll('.norvalis-print-stamp')));
    always.forEach(function (el) { el.classList.add(off); });
    var alwaysSet = new Set(always);

    var furniture = /^(THEAD|COLGROUP|COL|CAPTION|STYLE|SCRIPT|TEMPLATE)$/;
    var whole = /^(TR|P|H1|H2|H3|H4|H5|H6|SVG|IMG|CANVAS|SPAN|A|svg)$/;
    var keepNext = 'h1, h2, h3, h4, .secno, .organ, .caption, .basis, .kind, .reqline, .cadline, .sheet-head, .keep-next';
    var blocks = [], current = 0, sectionDepth = 0;
    // Text of its own would print with every part of a block cut into parts.
    function ownText(el) {
        for (var node = el.firstChild; node; node = node.nextSibling) {
            if (node.nodeType === Node.TEXT_NODE && node.textContent.trim())
                return true;
        }
        return false;
    }
    // Heights are measured, except within a block the screen skips laying
    // out (.cv): measuring there would lay them all out at once, so its own
    // estimate is shared among its children by their size.
    function walk(el, estimate) {
        var entered = sectionOf.has(el), outer = current;
        if (entered) {
            current = sectionOf.get(el);
            ++sectionDepth;
        }
        var node = {el: el, first: blocks.length, kids: []};
        var height = estimate === undefined ? el.getBoundingClientRect().height : estimate;
        var skipped = estimate !== undefined || el.classList.contains('cv');
        var divisible = el.children.length > 0 && !whole.test(el.tagName) && !el.classList.contains('keep')
            && !el.classList.contains('plan') && !ownText(el);
        if (divisible && (height > partHeight || el.querySelector('[data-razdel]'))) {
            var kids = [];
            for (var child = el.firstElementChild; child; child = child.nextElementSibling) {
                if (!furniture.test(child.tagName) && !alwaysSet.has(child))
                    kids.push(child);
            }
            var sizes = kids.map(function (kid) { return skipped ? kid.getElementsByTagName('*').length + 1 : 0; });
            var total = sizes.reduce(function (sum, size) { return sum + size; }, 0);
            kids.forEach(function (kid, i) {
                node.kids.push(walk(kid, skipped ? height * sizes[i] / total : undefined));
            });
        }
        if (!node.kids.length)
            blocks.push([current, height, el.matches(keepNext)]);
        node.last = blocks.length - 1;
        if (entered) {
            --sectionDepth;
            if (sectionDepth > 0)
                current = outer;
        }
        return node;
    }
    var root = walk(doc);

    var kind = document.querySelector('.kind');
    var numberRow = null;
    var labels = ['Кадастровый номер:', 'Номер кадастрового квартала:', 'Реестровый номер границы:'];
    var numbers = [];
    document.querySelectorAll('table.kv th').forEach(function (th) {
        var label = text(th);
        if (labels.indexOf(label) < 0 || (numberRow && label !== numberRow))
            return;
        numberRow = label;
        var value = text(th.nextElementSibling);
        if (value && numbers.indexOf(value) < 0)
            numbers.push(value);
    });
    var sign = doc.querySelectorAll('table.sign tr:first-child td.v');
    var stamp = document.querySelector('.norvalis-print-stamp');
    if (stamp) {
        stamp = stamp.cloneNode(true);
        stamp.querySelectorAll('style').forEach(function (s) { s.remove(); });
    }
    // Takes a mark off and leaves no empty class attribute behind.
    var unmark = function (el, mark) {
        el.classList.remove(mark);
        if (!el.classList.length)
            el.removeAttribute('class');
    };
    window.__nvSheets = {root: root, hidden: new Set(), off: off, always: always, long: long, longBlocks: longBlocks,
                         unmark: unmark};
    return JSON.stringify({
        sections: sections,
        blocks: blocks,
        header: {
            kind: kind ? text(kind.querySelector('.kind-box')) : '',
            kindCaption: kind ? text(kind.querySelector('.caption')) : '',
            request: text(document.querySelector('.reqline')),
            numberLabel: numberRow || '',
            number: numbers.join(', ')
        },
        closing: {
            position: sign.length ? text(sign[0]) : '',
            initials: sign.length ? text(sign[sign.length - 1]) : ''
        },
        stamp: stamp ? stamp.innerHTML.trim() : ''
    });
})(%1, %2)
)JS";

// Only what changes from the last part is touched: the page's styles are
// worked out again only for those elements.
const char kShowBlocks[] = R"JS(
(function (first, last) {
    var state = window.__nvSheets;
    if (!state)
        return false;
    var hidden = new Set();
    (function show(node) {
        if (node.last < first || node.first > last)
            hidden.add(node.el);
        else if (node.first < first || node.last > last)
            node.kids.forEach(show);
    })(state.root);
    state.hidden.forEach(function (el) {
        if (!hidden.has(el))
            state.unmark(el, state.off);
    });
    hidden.forEach(function (el) {
        if (!state.hidden.has(el))
            el.classList.add(state.off);
    });
    state.hidden = hidden;
    return true;
})(%1, %2)
)JS";

// Takes the marks off by the lists kept in the state, not by searching for the classes, and leaves
// an element that had no class attribute without one. Once the state is deleted, showBlocks
// evaluates to false until the page is read again. With nothing to undo, the script still
// evaluates to true.
const char kFinish[] = R"JS(
(function () {
    var state = window.__nvSheets;
    if (state) {
        state.hidden.forEach(function (el) { state.unmark(el, state.off); });
        state.always.forEach(function (el) { state.unmark(el, state.off); });
        state.longBlocks.forEach(function (el) { state.unmark(el, state.long); });
        delete window.__nvSheets;
    }
    var style = document.getElementById('nv-sheet-style');
    if (style)
        style.remove();
    return true;
})()
)JS";

} // namespace

// The script looks for the template's markers before it changes anything, so a null answer leaves
// the page as it was and needs no finish. Otherwise the closing lines and the stamp are already
// hidden from print, and their content is found only in the JSON. The first known label met
// decides which rows give the number; different values under that label are joined with commas,
// and repeated ones are dropped.
QString SheetPageScript::read(double partHeight, double pageHeight)
{
    // Written without decimals, so 986.6 becomes 987, and never with an exponent or a local
    // decimal comma. Another percent sign followed by a digit in the script could be taken for a
    // placeholder.
    return QString::fromUtf8(kRead).arg(QString::number(partHeight, 'f', 0), QString::number(pageHeight, 'f', 0));
}

// The script hides the topmost elements that lie wholly outside the range and goes down only into
// those partly inside. With children spanning blocks 0 to 2, 3, and 4 to 6, the range 2 to 4 hides
// blocks 0 and 1 in the first and 5 and 6 in the last, and leaves the middle one alone. It
// evaluates to false when read has left no state.
QString SheetPageScript::showBlocks(int first, int last)
{
    // Each arg call fills the lowest placeholder left, so first must be given before last.
    return QString::fromUtf8(kShowBlocks).arg(first).arg(last);
}

// Must run in the same page and script world as read: the state is a property of that world's
// window and would not be found from another.
QString SheetPageScript::finish()
{
    return QString::fromUtf8(kFinish);
}
