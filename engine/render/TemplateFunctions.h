#pragma once

struct _xsltTransformContext;

// The functions of the namespace "urn:norvalis:templates" that our built-in
// templates call where XSLT itself is too slow for a large cadastral plan. They
// are given to a transform of the built-in templates only; each call in the
// templates is guarded by function-available() (the instruction by its
// xsl:fallback) and keeps the template it stands for, so that the templates,
// copied to the user's folder or run by xsltproc, print the same page.
//   nv:unplaced(nodes, placed)   the attributes and children of the nodes whose
//                                "Прочие сведения" walk prints something
//   nv:rest-items(nodes, placed, labels)
//                                that walk's "label: value" items (inline)
//   nv:replace-pairs(s, pairs)   s with each "from=to|" of pairs replaced in turn
//   nv:number(v, min, format)    v with grouped digits (the template "number")
//   nv:path-d(shape, ox, oy)     the SVG path data of an entity_spatial
//   nv:plan-labels(records, sk, ox, oy, width, height, u)
//                                the text elements labelling the records on a plan
//   nv:point-columns(points)     the columns of their coordinates table
// and the instruction
//   <nv:point-rows columns="…"/> the rows of a coordinates table
class TemplateFunctions
{
public:
    static constexpr const char *namespaceUri = "urn:norvalis:templates";

    static void registerOn(_xsltTransformContext *context);
};
