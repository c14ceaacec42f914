/*
 * Gives stylesheets extra XPath functions and one extension element, each a thin wrapper between
 * libxslt and a class that does the work. registerOn attaches them to one transform context and
 * has to run before that transform does. A function takes its arguments off the XPath stack, calls
 * its class and pushes one result, while pointRows writes straight to the output. Calls within one
 * transform share its TransformData, which holds the dictionary labels already read.
 */
#include "engine/render/TemplateFunctions.h"

#include "engine/render/GroupedNumber.h"
#include "engine/render/PlanLabels.h"
#include "engine/render/PlanPath.h"
#include "engine/render/PointRows.h"
#include "engine/render/ReplacementList.h"
#include "engine/render/RestWalk.h"
#include "engine/render/UnplacedDetails.h"

#include <libxml/xpathInternals.h>
#include <libxslt/extensions.h>
#include <libxslt/templates.h>
#include <libxslt/xsltInternals.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <string>

namespace {

using NodeSet = std::unique_ptr<xmlNodeSet, decltype(&xmlXPathFreeNodeSet)>;

const xmlChar *uri()
{
    return reinterpret_cast<const xmlChar *>(TemplateFunctions::namespaceUri);
}

// The popped text is a copy that must be freed here. Null, the answer on an error, becomes an
// empty string, so a failure shows only in parser->error.
std::string popString(xmlXPathParserContextPtr parser)
{
    xmlChar *text = xmlXPathPopString(parser);
    std::string result = text ? reinterpret_cast<const char *>(text) : "";
    xmlFree(text);
    return result;
}

// The caller owns the set but not the document nodes in it. Null can mean an empty set as well as
// an argument of the wrong type, hence the null tests in the loops; only the wrong type also sets
// parser->error.
NodeSet popNodeSet(xmlXPathParserContextPtr parser)
{
    return NodeSet(xmlXPathPopNodeSet(parser), &xmlXPathFreeNodeSet);
}

// The text is copied, so it may be a temporary; the XPath stack owns the new object.
void pushString(xmlXPathParserContextPtr parser, const std::string &text)
{
    valuePush(parser, xmlXPathNewString(reinterpret_cast<const xmlChar *>(text.c_str())));
}

// xmlXPathErr marks the evaluation as failed, so the caller has only to return without pushing a
// result.
bool hasArguments(xmlXPathParserContextPtr parser, int nargs, int wanted)
{
    if (nargs == wanted)
        return true;
    xmlXPathErr(parser, XPATH_INVALID_ARITY);
    return false;
}

// What a transform keeps between calls: the walker's dictionary, read once.
struct TransformData
{
    std::unordered_map<const xmlNode *, RestWalk::Labels> labels;
};

// libxslt keeps the returned object for one transform and passes it to deleteTransformData when
// that transform's context is freed.
void *newTransformData(xsltTransformContextPtr, const xmlChar *)
{
    return new TransformData;
}

void deleteTransformData(xsltTransformContextPtr, const xmlChar *, void *data)
{
    delete static_cast<TransformData *>(data);
}

const RestWalk::Labels &labelsOf(xsltTransformContextPtr transform, const xmlNodeSet *dictionaries)
{
    // Static, so that the reference returned when there is no dictionary outlives the call.
    static const RestWalk::Labels none;
    auto *data = static_cast<TransformData *>(xsltGetExtData(transform, uri()));
    if (!data || !dictionaries || dictionaries->nodeNr == 0)
        return none;
    // The first node stands for the whole set: a later set that starts with the same node gets the
    // labels built for the earlier one. Elements of an unordered_map stay in place as it grows, so
    // references handed out before remain valid.
    auto found = data->labels.find(dictionaries->nodeTab[0]);
    if (found == data->labels.end())
        found = data->labels.emplace(dictionaries->nodeTab[0], RestWalk::labelsOf(dictionaries)).first;
    return found->second;
}

void restItems(xmlXPathParserContextPtr parser, int nargs)
{
    if (!hasArguments(parser, nargs, 3))
        return;
    // Arguments come off the stack last first; the stylesheet writes rest-items(nodes, placed,
    // dictionaries).
    const NodeSet dictionaries = popNodeSet(parser);
    const NodeSet placed = popNodeSet(parser);
    const NodeSet nodes = popNodeSet(parser);
    xsltTransformContextPtr transform = xsltXPathGetTransformContext(parser);
    if (parser->error != XPATH_EXPRESSION_OK || !transform)
        return;
    // The walk gets a temporary tree to work in. Once registered, the tree is libxslt's to free,
    // so the result may point into it after this function returns.
    xmlDocPtr fragment = xsltCreateRVT(transform);
    xsltRegisterLocalRVT(transform, fragment);
    xmlNodeSetPtr items = xmlXPathNodeSetCreate(nullptr);
    const RestWalk walk(labelsOf(transform, dictionaries.get()), placed.get(), fragment);
    for (int i = 0; nodes && i < nodes->nodeNr; ++i)
        walk.addBelow(nodes->nodeTab[i], items);
    // Wrapping does not copy: the set now belongs to the XPath object, which is why it is held by
    // a raw pointer and not by a NodeSet.
    valuePush(parser, xmlXPathWrapNodeSet(items));
}

void unplaced(xmlXPathParserContextPtr parser, int nargs)
{
    if (!hasArguments(parser, nargs, 2))
        return;
    const NodeSet placed = popNodeSet(parser);
    const NodeSet nodes = popNodeSet(parser);
    if (parser->error != XPATH_EXPRESSION_OK)
        return;
    const UnplacedDetails details(placed.get());
    xmlNodeSetPtr printing = xmlXPathNodeSetCreate(nullptr);
    for (int i = 0; nodes && i < nodes->nodeNr; ++i) {
        // Despite its name, xmlXPathNodeSetAddUnique does not look for duplicates; it relies on
        // each node offered being new to the set.
        for (xmlNode *node : details.below(nodes->nodeTab[i]))
            xmlXPathNodeSetAddUnique(printing, node);
    }
    valuePush(parser, xmlXPathWrapNodeSet(printing));
}

void replacePairs(xmlXPathParserContextPtr parser, int nargs)
{
    if (!hasArguments(parser, nargs, 2))
        return;
    // The pairs are the second argument, so they are popped before the text.
    const std::string pairs = popString(parser);
    const std::string text = popString(parser);
    pushString(parser, ReplacementList::apply(text, pairs));
}

void pathData(xmlXPathParserContextPtr parser, int nargs)
{
    if (!hasArguments(parser, nargs, 3))
        return;
    const double oy = xmlXPathPopNumber(parser);
    const double ox = xmlXPathPopNumber(parser);
    const NodeSet shapes = popNodeSet(parser);
    xsltTransformContextPtr transform = xsltXPathGetTransformContext(parser);
    if (parser->error != XPATH_EXPRESSION_OK || !transform)
        return;
    // The head of the decimalFormat list is the main stylesheet's unnamed format.
    const PlanPath path(ox, oy, transform->style->decimalFormat);
    std::string data;
    for (int i = 0; shapes && i < shapes->nodeNr; ++i)
        data += path.of(shapes->nodeTab[i]);
    pushString(parser, data);
}

void groupedNumber(xmlXPathParserContextPtr parser, int nargs)
{
    if (!hasArguments(parser, nargs, 3))
        return;
    // The call is number(value, minimum decimals, format name). The value is popped as a string,
    // so the digits of a text argument arrive as written, without a trip through double.
    const std::string formatName = popString(parser);
    const double minDecimals = xmlXPathPopNumber(parser);
    const std::string value = popString(parser);
    xsltTransformContextPtr transform = xsltXPathGetTransformContext(parser);
    if (parser->error != XPATH_EXPRESSION_OK || !transform)
        return;
    xsltDecimalFormatPtr format =
        xsltDecimalFormatGetByQName(transform->style, nullptr, reinterpret_cast<const xmlChar *>(formatName.c_str()));
    // Converting NaN to int is undefined, so a minimum that is not a number counts as 0.
    pushString(parser, GroupedNumber::of(value, std::isnan(minDecimals) ? 0 : int(minDecimals), format));
}

void planLabels(xmlXPathParserContextPtr parser, int nargs)
{
    if (!hasArguments(parser, nargs, 7))
        return;
    // Filled from the last argument to the first: the call is plan-labels(records, sk, ox, oy,
    // width, height, metresPerMm). Changing the order of these lines would swap values without an
    // error wherever the types agree.
    PlanLabels::Plan plan;
    plan.metresPerMm = xmlXPathPopNumber(parser);
    plan.height = xmlXPathPopNumber(parser);
    plan.width = xmlXPathPopNumber(parser);
    plan.oy = xmlXPathPopNumber(parser);
    plan.ox = xmlXPathPopNumber(parser);
    plan.sk = popString(parser);
    const NodeSet records = popNodeSet(parser);
    xsltTransformContextPtr transform = xsltXPathGetTransformContext(parser);
    if (parser->error != XPATH_EXPRESSION_OK || !transform)
        return;
    xmlDocPtr fragment = xsltCreateRVT(transform);
    xsltRegisterLocalRVT(transform, fragment);
    xmlNodeSetPtr labels = xmlXPathNodeSetCreate(nullptr);
    PlanLabels(plan, transform->style->decimalFormat).add(records.get(), fragment, labels);
    valuePush(parser, xmlXPathWrapNodeSet(labels));
}

void pointColumns(xmlXPathParserContextPtr parser, int nargs)
{
    if (!hasArguments(parser, nargs, 1))
        return;
    const NodeSet points = popNodeSet(parser);
    if (parser->error == XPATH_EXPRESSION_OK)
        pushString(parser, PointRows::columnsOf(points.get()));
}

// <nv:point-rows columns="…"/>: the rows of the context ordinates.
void pointRows(xsltTransformContextPtr transform, xmlNodePtr node, xmlNodePtr instruction, xsltElemPreCompPtr)
{
    // Without an output node there is nothing to append to, and a context node that is not an
    // element adds no rows.
    if (!transform->insert || !node || node->type != XML_ELEMENT_NODE)
        return;
    // The attribute is a value template, so a stylesheet can compute it in braces; when it is
    // absent the result is null and an empty string is used.
    xmlChar *columns =
        xsltEvalAttrValueTemplate(transform, instruction, reinterpret_cast<const xmlChar *>("columns"), nullptr);
    PointRows(columns ? reinterpret_cast<const char *>(columns) : "").addTo(transform->insert, node);
    xmlFree(columns);
}

void add(_xsltTransformContext *context, const char *name, xmlXPathFunction function)
{
    xsltRegisterExtFunction(context, reinterpret_cast<const xmlChar *>(name), uri(), function);
}

} // namespace

void TemplateFunctions::registerOn(_xsltTransformContext *context)
{
    // the transform's own data only: the functions themselves are given below, to this transform
    static std::once_flag module;
    // The module registry is shared by the whole process, so one registration serves every
    // transform, and call_once keeps threads from racing to make it. Without it labelsOf would
    // find no data and fall back to empty labels.
    std::call_once(module, [] { xsltRegisterExtModule(uri(), newTransformData, deleteTransformData); });
    add(context, "rest-items", restItems);
    add(context, "unplaced", unplaced);
    add(context, "replace-pairs", replacePairs);
    add(context, "number", groupedNumber);
    add(context, "path-d", pathData);
    add(context, "plan-labels", planLabels);
    add(context, "point-columns", pointColumns);
    xsltRegisterExtElement(context, reinterpret_cast<const xmlChar *>("point-rows"), uri(), pointRows);
}
