/*
 * Reads cadastral extracts of an older and a newer XML layout into Features with attributes and
 * contours. read steps through the file with a streaming reader, handlingOf decides by an
 * element's name and parent, and only elements of interest are expanded into a tree, which
 * readObject passes to the function for their kind. These functions append to one FileState. The
 * quarter must be met before the objects it applies to, while coordinate systems, date and number
 * are applied by resolveSystems after the last element. A missing text is an empty string and a
 * missing number is NaN.
 */
#include "engine/gis/ExtractGeometryReader.h"

#include <QHash>

#include <libxml/xmlreader.h>

#include <charconv>
#include <cstring>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using Gis::Contour;
using Gis::Feature;
using Gis::Layer;
using Gis::Ring;
using Gis::Vertex;

namespace {

// Means "no value", as distinct from 0. NaN equals nothing, itself included, so test for it with
// std::isfinite.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
// Marks a contour's system that is still a reference to a CoordSystem element.
const QString systemReference = QStringLiteral("\x01");

// Element and attribute names of both generations compare lower-cased and
// without underscores: "EntitySpatial", "Entity_Spatial" and "entity_spatial" are one.
std::string key(const xmlChar *name)
{
    // Only A to Z are folded; bytes of other UTF-8 letters pass unchanged.
    std::string out;
    for (const xmlChar *p = name; p && *p; ++p) {
        if (*p == '_')
            continue;
        out += (*p >= 'A' && *p <= 'Z') ? char(*p + 32) : char(*p);
    }
    return out;
}

// key(name) == wanted, without building the key.
bool nameIs(const xmlChar *name, const char *wanted)
{
    const xmlChar *p = name;
    for (; p && *p; ++p) {
        if (*p == '_')
            continue;
        const char c = (*p >= 'A' && *p <= 'Z') ? char(*p + 32) : char(*p);
        // c is never zero, so a name longer than wanted fails at wanted's terminator and the
        // pointer does not run past it.
        if (c != *wanted++)
            return false;
    }
    // Rejects a null name, and one that is only the beginning of wanted.
    return p && *wanted == 0;
}

bool isElement(xmlNodePtr node, const char *name)
{
    return node && node->type == XML_ELEMENT_NODE && nameIs(node->name, name);
}

// Looks at direct children only and gives the first match; a null node gives null, which lets
// calls be nested without checks.
xmlNodePtr child(xmlNodePtr node, const char *name)
{
    for (xmlNodePtr c = node ? node->children : nullptr; c; c = c->next) {
        if (isElement(c, name))
            return c;
    }
    return nullptr;
}

// "a/b/c": child by child.
xmlNodePtr path(xmlNodePtr node, const char *names)
{
    std::string rest(names);
    size_t start = 0;
    // "params/area/value" takes three steps; the first one missing makes node null, ends the loop
    // and is the result.
    while (node && start <= rest.size()) {
        const size_t slash = rest.find('/', start);
        const std::string part = rest.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        node = child(node, part.c_str());
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return node;
}

QString text(xmlNodePtr node)
{
    if (!node)
        return QString();
    // Joins the text of all descendants into a copy that the caller must free. simplified() then
    // turns line breaks and runs of spaces into single spaces.
    xmlChar *content = xmlNodeGetContent(node);
    const QString result = QString::fromUtf8(reinterpret_cast<const char *>(content)).simplified();
    xmlFree(content);
    return result;
}

QString text(xmlNodePtr node, const char *names)
{
    return text(path(node, names));
}

xmlAttrPtr findAttribute(xmlNodePtr node, const char *name)
{
    for (xmlAttrPtr a = node ? node->properties : nullptr; a; a = a->next) {
        if (nameIs(a->name, name))
            return a;
    }
    return nullptr;
}

QString attribute(xmlNodePtr node, const char *name)
{
    const xmlAttrPtr a = findAttribute(node, name);
    // An attribute with an empty value has no child nodes, so it reads the same as one that is
    // absent.
    if (!a || !a->children)
        return QString();
    // The value may be split over several nodes; this joins them, entities replaced, into a string
    // to be freed here.
    xmlChar *value = xmlNodeListGetString(node->doc, a->children, 1);
    const QString result = QString::fromUtf8(reinterpret_cast<const char *>(value)).simplified();
    xmlFree(value);
    return result;
}

double number(const QString &value)
{
    if (value.isEmpty())
        return notANumber;
    // from_chars knows only the decimal point, whatever the locale: "1234,56" is parsed as
    // 1234.56.
    const QByteArray bytes = value.toLatin1().replace(',', '.').trimmed();
    double result = notANumber;
    const auto [end, error] = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), result);
    // The whole text must be a number, so "12 м" gives NaN and not 12. from_chars also accepts
    // "inf" and "nan", which isfinite turns away.
    if (error != std::errc() || end != bytes.constData() + bytes.size() || !std::isfinite(result))
        return notANumber;
    return result;
}

// A number straight from the text of an element or the value of an
// attribute: coordinates are most of a plan, and most of the time goes to them.
double numberIn(const xmlChar *text)
{
    if (!text)
        return notANumber;
    const char *begin = reinterpret_cast<const char *>(text);
    // from_chars does not skip leading white space, and text left at the end would fail the stop
    // == end test. The range runs from tab to carriage return.
    while (*begin == ' ' || (*begin >= '\t' && *begin <= '\r'))
        ++begin;
    const char *end = begin + std::strlen(begin);
    while (end > begin && (end[-1] == ' ' || (end[-1] >= '\t' && end[-1] <= '\r')))
        --end;
    double result = notANumber;
    // Parses in place without building a QString; only text that fails here takes the slower way
    // below.
    const auto [stop, error] = std::from_chars(begin, end, result);
    if (error == std::errc() && stop == end && std::isfinite(result))
        return result;
    return number(QString::fromUtf8(begin, int(end - begin))); // a decimal comma
}

// The number an element holds, when its content is a single text node.
double elementNumber(xmlNodePtr element)
{
    if (!element)
        return notANumber;
    const xmlNodePtr first = element->children;
    // Content split by a comment, a CDATA section or child elements goes through text(), which
    // joins the pieces.
    if (first && !first->next && first->type == XML_TEXT_NODE)
        return numberIn(first->content);
    return number(text(element));
}

double attributeNumber(xmlNodePtr node, const char *name)
{
    const xmlAttrPtr a = findAttribute(node, name);
    // As for elements: a value in one text node is parsed in place, any other is joined first.
    if (a && a->children && !a->children->next && a->children->type == XML_TEXT_NODE)
        return numberIn(a->children->content);
    return number(attribute(node, name));
}

// Every element named name below node, not entering the subtrees named in skip.
void collect(xmlNodePtr node, const char *name, const std::vector<std::string> &skip, std::vector<xmlNodePtr> &out)
{
    // Goes depth first, so matches come in document order. A match is not searched further, so an
    // element of the same name nested in it is not found. The names in skip must be in the form
    // key() gives.
    for (xmlNodePtr c = node->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        if (nameIs(c->name, name)) {
            out.push_back(c);
            continue;
        }
        if (skip.empty() || std::find(skip.begin(), skip.end(), key(c->name)) == skip.end())
            collect(c, name, skip, out);
    }
}

std::vector<xmlNodePtr> below(xmlNodePtr node, const char *name, const std::vector<std::string> &skip = {})
{
    std::vector<xmlNodePtr> out;
    if (node)
        collect(node, name, skip, out);
    return out;
}

// Areas are in square metres unless the unit (an OKEI code) says otherwise.
double areaInSquareMetres(double value, const QString &unit)
{
    // The codes compare as text, leading zero included: 2.5 with unit "059" gives 25000. An empty
    // or different unit leaves the value as it is, and NaN stays NaN.
    if (unit == QLatin1String("059"))
        return value * 1e4;
    if (unit == QLatin1String("061"))
        return value * 1e6;
    if (unit == QLatin1String("058"))
        return value * 1e7;
    return value;
}

// The order of the arguments is the order of preference; all of them are evaluated before the
// call.
QString firstOf(std::initializer_list<QString> values)
{
    for (const QString &v : values) {
        if (!v.isEmpty())
            return v;
    }
    return QString();
}

QString oldParcelKind(const QString &code)
{
    static const QHash<QString, QString> kinds = {
        {QStringLiteral("01"), QStringLiteral("Землепользование")},
        {QStringLiteral("02"), QStringLiteral("Единое землепользование")},
        {QStringLiteral("03"), QStringLiteral("Обособленный участок")},
        {QStringLiteral("04"), QStringLiteral("Условный участок")},
        {QStringLiteral("05"), QStringLiteral("Многоконтурный участок")},
        {QStringLiteral("06"), QStringLiteral("Значение отсутствует")},
    };
    // A code without an entry is shown as it stands, and an empty one stays empty, so nothing is
    // lost or made up.
    return kinds.value(code, code);
}

QString categoryName(const QString &code)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("003001000000"), QStringLiteral("Земли сельскохозяйственного назначения")},
        {QStringLiteral("003002000000"), QStringLiteral("Земли населенных пунктов")},
        {QStringLiteral("003003000000"),
         QStringLiteral("Земли промышленности, энергетики, транспорта, связи и иного специального назначения")},
        {QStringLiteral("003004000000"), QStringLiteral("Земли особо охраняемых территорий и объектов")},
        {QStringLiteral("003005000000"), QStringLiteral("Земли лесного фонда")},
        {QStringLiteral("003006000000"), QStringLiteral("Земли водного фонда")},
        {QStringLiteral("003007000000"), QStringLiteral("Земли запаса")},
        {QStringLiteral("003008000000"), QStringLiteral("Категория не установлена")},
    };
    // Unknown codes pass through here too, so text already written out in words survives.
    return names.value(code, code);
}

QString oldStatus(const QString &code)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("01"), QStringLiteral("Ранее учтенный")},
        {QStringLiteral("05"), QStringLiteral("Временный")},
        {QStringLiteral("06"), QStringLiteral("Учтенный")},
        {QStringLiteral("07"), QStringLiteral("Снят с учета")},
        {QStringLiteral("08"), QStringLiteral("Аннулированный")},
    };
    return names.value(code, code);
}

// An old address: its note, else its parts ("г Екатеринбург, ул Опалихинская").
QString oldAddress(xmlNodePtr address)
{
    if (!address)
        return QString();
    const QString note = text(child(address, "note"));
    if (!note.isEmpty())
        return note;
    QStringList parts;
    for (xmlNodePtr c = address->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        const QString name = attribute(c, "name");
        const QString value = attribute(c, "value");
        const QString type = attribute(c, "type");
        // Type "ул" and name "Опалихинская" give "ул Опалихинская"; type "д" and value "5" give "д
        // 5". trimmed() removes the space left by a missing type.
        if (!name.isEmpty() || !value.isEmpty())
            parts.append((type + QLatin1Char(' ') + name + value).trimmed());
        else if (key(c->name) == "other")
            parts.append(text(c));
    }
    return parts.join(QStringLiteral(", "));
}

// Reads a point written either as attributes or as child elements. ordinate and unit may be null:
// a null ordinate yields NaN coordinates and *ok false, and the caller must then drop the vertex.
Vertex vertexOf(xmlNodePtr ordinate, xmlNodePtr unit, bool *ok)
{
    Vertex v;
    // The presence of an x attribute decides the layout for all the fields, so the two are never
    // mixed within one point.
    const bool attributes = findAttribute(ordinate, "x") != nullptr;
    v.x = attributes ? attributeNumber(ordinate, "x") : elementNumber(child(ordinate, "x"));
    v.y = attributes ? attributeNumber(ordinate, "y") : elementNumber(child(ordinate, "y"));
    *ok = std::isfinite(v.x) && std::isfinite(v.y);
    if (attributes) {
        // The point's own number goes first, then the number of the unit around it, then the
        // ordinal.
        v.number =
            firstOf({attribute(ordinate, "numgeopoint"), attribute(unit, "sunmb"), attribute(ordinate, "ordnmb")});
        v.accuracy = attributeNumber(ordinate, "deltageopoint");
    } else {
        v.number = firstOf({text(child(ordinate, "numgeopoint")), text(child(ordinate, "ordnmb"))});
        v.accuracy = elementNumber(child(ordinate, "deltageopoint"));
    }
    return v;
}

// Makes one ring of each spatial element. The contour may come back without rings, which callers
// have to check before they keep it.
Contour contourOf(xmlNodePtr entity)
{
    Contour contour;
    const QString reference = attribute(entity, "entsys");
    // A reference to a CoordSystem is marked with a character that XML 1.0 does not allow in text,
    // so a name from the file cannot be mistaken for one. Without a reference, the text of the
    // skid element is the system.
    contour.system = reference.isEmpty() ? text(child(entity, "skid")) : systemReference + reference;
    for (xmlNodePtr element : below(entity, "spatialelement")) {
        Ring ring;
        // Ordinates come wrapped in units or stand directly in the element; one unit is enough to
        // choose the first way.
        const std::vector<xmlNodePtr> units = below(element, "spelementunit");
        if (!units.empty()) {
            for (xmlNodePtr unit : units) {
                bool ok = false;
                // Takes the first ordinate of the unit; a unit without one is passed over as
                // unreadable.
                const Vertex v = vertexOf(child(unit, "ordinate"), unit, &ok);
                if (ok)
                    ring.vertices.append(v);
                // The radius is a sibling of the ordinate here. The last positive one found in the
                // element stays with the ring.
                const double radius = number(text(child(unit, "r")));
                if (std::isfinite(radius) && radius > 0)
                    ring.radius = radius;
            }
        } else {
            for (xmlNodePtr ordinate : below(element, "ordinate")) {
                bool ok = false;
                const Vertex v = vertexOf(ordinate, nullptr, &ok);
                if (ok)
                    ring.vertices.append(v);
                // Without units the radius is looked for inside the ordinate itself.
                const double radius = number(text(child(ordinate, "r")));
                if (std::isfinite(radius) && radius > 0)
                    ring.radius = radius;
            }
        }
        // A ring whose points were all unreadable is dropped; one that lost only some of them is
        // kept with the rest.
        if (!ring.vertices.isEmpty())
            contour.rings.append(ring);
    }
    return contour;
}

// The object's own contours: its parts and the objects inside it have theirs.
void addContours(Feature &feature, xmlNodePtr object)
{
    // In the form key() gives, as collect() compares them that way. Without this list a parcel
    // would also get the outlines that readParts turns into features of their own.
    static const std::vector<std::string> skip = {"subparcels", "objectparts", "subparcel", "objectpart"};
    for (xmlNodePtr entity : below(object, "entityspatial", skip)) {
        Contour contour = contourOf(entity);
        if (!contour.rings.isEmpty())
            feature.contours.append(contour);
    }
}

// What one pass over a file gathers. source and quarter are copied into a feature when it is
// created; date, number and systems reach the features only in resolveSystems.
struct FileState
{
    QString source;
    QString quarter;
    QString date;
    QString number;
    QHash<QString, QString> systems; // CoordSystem id -> name
    QVector<Feature> features;
};

QString quarterOf(const QString &cadastralNumber)
{
    // "11:22:0333444:55" has three colons and gives "11:22:0333444". With fewer colons the number
    // belongs to no object in a quarter and gives an empty string.
    const int last = cadastralNumber.lastIndexOf(QLatin1Char(':'));
    return last > 0 && cadastralNumber.count(QLatin1Char(':')) >= 3 ? cadastralNumber.left(last) : QString();
}

// Takes the quarter as known at this moment; it is empty when no block number has come before the
// object.
Feature newFeature(const FileState &state, Layer layer)
{
    Feature f;
    f.layer = layer;
    f.quarter = state.quarter;
    f.source = state.source;
    return f;
}

// The last step for each feature, which is moved away: the caller must not use it afterwards. The
// quarter from the file goes before the one derived from the number.
void finish(FileState &state, Feature &&f)
{
    if (f.quarter.isEmpty())
        f.quarter = quarterOf(f.cadastralNumber);
    state.features.append(std::move(f));
}

void readOldArea(Feature &f, xmlNodePtr area)
{
    // Without an area element both fields keep their defaults.
    if (!area)
        return;
    // Either an outer element holds the value, its unit and its inaccuracy, or the element's own
    // text is the number, which then has no unit to convert by.
    if (xmlNodePtr inner = child(area, "area")) {
        const QString unit = text(child(area, "unit"));
        f.declaredArea = areaInSquareMetres(number(text(inner)), unit);
        f.areaInaccuracy = areaInSquareMetres(number(text(child(area, "inaccuracy"))), unit);
    } else {
        f.declaredArea = number(text(area));
    }
}

// Needs the parent with its number, quarter and contours in place, so it is called after
// addContours and before finish moves the parent away. The parts therefore stand before their
// parcel in state.features.
void readParts(FileState &state, const Feature &parent, xmlNodePtr object, bool modern)
{
    for (xmlNodePtr part : below(object, modern ? "objectpart" : "subparcel")) {
        Feature f = newFeature(state, Layer::ParcelParts);
        const QString partNumber = modern ? text(child(part, "partnumber")) : attribute(part, "numberrecord");
        // Part 1 of "11:22:0333444:55" becomes "11:22:0333444:55/1".
        f.cadastralNumber = parent.cadastralNumber + QLatin1Char('/') + partNumber;
        // The parent may have a quarter of its own that differs from the one in state.
        f.quarter = parent.quarter;
        f.kind = QStringLiteral("Часть участка");
        if (modern) {
            f.declaredArea = number(text(part, "area/value"));
            f.areaInaccuracy = number(text(part, "area/inaccuracy"));
        } else {
            readOldArea(f, child(part, "area"));
        }
        // No subtrees are skipped here: every outline below the part is its own.
        for (xmlNodePtr entity : below(part, "entityspatial")) {
            Contour contour = contourOf(entity);
            // A part that names no system of its own is in its parcel's.
            if (contour.system.isEmpty() && !parent.contours.isEmpty())
                contour.system = parent.contours.front().system;
            if (!contour.rings.isEmpty())
                f.contours.append(contour);
        }
        finish(state, std::move(f));
    }
}

// An older parcel: most values are attributes or codes, and the codes are turned into words by the
// tables above.
void readOldParcel(FileState &state, xmlNodePtr n)
{
    Feature f = newFeature(state, Layer::Parcels);
    f.cadastralNumber = attribute(n, "cadastralnumber");
    readOldArea(f, child(n, "area"));
    f.kind = oldParcelKind(text(child(n, "name")));
    f.category = categoryName(text(child(n, "category")));
    const xmlNodePtr use = child(n, "utilization");
    // use may be null; the helpers then give empty strings, and so does firstOf.
    f.permittedUse = firstOf({attribute(use, "bydoc"), attribute(use, "utilization"), text(use)});
    // The address inside location goes before one directly in the parcel; readOldRealty prefers
    // them the other way round.
    f.address = oldAddress(path(n, "location/address") ? path(n, "location/address") : child(n, "address"));
    f.cadastralValue = number(attribute(child(n, "cadastralcost"), "value"));
    f.status = oldStatus(attribute(n, "state"));
    addContours(f, n);
    readParts(state, f, n, false);
    finish(state, std::move(f));
}

// A newer parcel: the values are nested elements with texts ready to show, so no code tables are
// needed. A path missing at any step leaves the field empty or NaN.
void readModernParcel(FileState &state, xmlNodePtr n)
{
    Feature f = newFeature(state, Layer::Parcels);
    f.cadastralNumber = text(n, "object/commondata/cadnumber");
    f.kind = text(n, "object/subtype/value");
    f.declaredArea = number(text(n, "params/area/value"));
    f.areaInaccuracy = number(text(n, "params/area/inaccuracy"));
    f.category = text(n, "params/category/type/value");
    f.permittedUse = firstOf({text(n, "params/permitteduse/permitteduseestablished/bydocument"),
                              text(n, "params/permitteduse/permitteduseestablished/landuse/value")});
    f.address = firstOf(
        {text(n, "addresslocation/address/readableaddress"), text(n, "addresslocation/location/positiondescription")});
    f.cadastralValue = number(text(n, "cost/value"));
    f.status = text(n, "object/commondata/status");
    // The record's own quarter replaces the one from the block. This has to happen before
    // readParts, which copies it to the parts.
    const QString quarter = text(n, "object/commondata/quartercadnumber");
    if (!quarter.isEmpty())
        f.quarter = quarter;
    addContours(f, n);
    readParts(state, f, n, true);
    finish(state, std::move(f));
}

// Serves buildings, constructions and unfinished objects alike; the caller supplies the layer and
// the kind, since the element's name alone tells them apart.
void readOldRealty(FileState &state, xmlNodePtr n, Layer layer, const QString &kind)
{
    Feature f = newFeature(state, layer);
    f.cadastralNumber = attribute(n, "cadastralnumber");
    f.kind = kind;
    const xmlNodePtr area = child(n, "area");
    f.declaredArea = number(child(area, "area") ? text(child(area, "area")) : text(area));
    f.address = oldAddress(child(n, "address") ? child(n, "address") : path(n, "location/address"));
    f.cadastralValue = number(attribute(child(n, "cadastralcost"), "value"));
    f.status = oldStatus(attribute(n, "state"));
    addContours(f, n);
    finish(state, std::move(f));
}

void readModernRealty(FileState &state, xmlNodePtr n, Layer layer)
{
    Feature f = newFeature(state, layer);
    f.cadastralNumber = text(n, "object/commondata/cadnumber");
    f.kind = text(n, "object/commondata/type/value");
    const xmlNodePtr area = path(n, "params/area");
    // The number stands in a value element below area or directly in area, depending on the
    // record.
    f.declaredArea = number(child(area, "value") ? text(child(area, "value")) : text(area));
    f.address = firstOf(
        {text(n, "addresslocation/address/readableaddress"), text(n, "addresslocation/location/positiondescription")});
    f.cadastralValue = number(text(n, "cost/value"));
    addContours(f, n);
    finish(state, std::move(f));
}

// For zones and boundaries cadastralNumber carries the account number and kind the description.
void readOldZone(FileState &state, xmlNodePtr n, Layer layer)
{
    Feature f = newFeature(state, layer);
    f.cadastralNumber = text(child(n, "accountnumber"));
    f.kind = text(child(n, "description"));
    addContours(f, n);
    finish(state, std::move(f));
}

void readModernZone(FileState &state, xmlNodePtr n, Layer layer)
{
    Feature f = newFeature(state, layer);
    // Searched at any depth, so that one function serves zone records and the various boundary
    // records however they wrap these fields. The first match counts.
    const std::vector<xmlNodePtr> numbers = below(n, "regnumbborder");
    f.cadastralNumber = numbers.empty() ? QString() : text(numbers.front());
    const std::vector<xmlNodePtr> types = below(n, "typeboundary");
    f.kind = types.empty() ? QString() : text(child(types.front(), "value"));
    addContours(f, n);
    finish(state, std::move(f));
}

void readQuarter(FileState &state, xmlNodePtr n)
{
    Feature f = newFeature(state, Layer::Quarters);
    // The outline does not carry the number itself: it comes from the block's attribute or child
    // element, which must have been read before this.
    f.cadastralNumber = state.quarter;
    f.kind = QStringLiteral("Кадастровый квартал");
    addContours(f, n);
    finish(state, std::move(f));
}

void readSurveyPoint(FileState &state, xmlNodePtr n)
{
    Feature f = newFeature(state, Layer::SurveyPoints);
    f.cadastralNumber = text(child(n, "pnmb"));
    f.pointName = text(child(n, "pname"));
    f.pointClass = text(child(n, "pklass"));
    Vertex v;
    v.x = number(text(child(n, "ordx")));
    v.y = number(text(child(n, "ordy")));
    v.number = f.cadastralNumber;
    // A point becomes a contour with one ring of one vertex and radius 0. Without readable
    // coordinates the feature is still listed, with no contours.
    if (std::isfinite(v.x) && std::isfinite(v.y)) {
        Contour contour;
        contour.rings.append(Ring{{v}, 0});
        f.contours.append(contour);
    }
    finish(state, std::move(f));
}

void readHeader(FileState &state, xmlNodePtr n, bool modern)
{
    const QString date = text(child(n, modern ? "dateformation" : "date"));
    const QString number = text(child(n, modern ? "registrationnumber" : "number"));
    // An empty value does not wipe out one found earlier. The first ten characters are the day:
    // "2020-01-31T10:00:00" gives "2020-01-31".
    if (!date.isEmpty())
        state.date = date.left(10);
    if (!number.isEmpty())
        state.number = number;
}

// None and Block are entered element by element; the others are expanded as a whole and then
// stepped over.
enum class Handling { None, Block, BlockNumber, Object, Header, CoordSystem };

// What to do with an element that starts, by its name and its parent's.
Handling handlingOf(const std::string &k, const std::string &parent)
{
    static const std::vector<std::string> objects = {"parcel",        "landrecord",
                                                     "building",      "buildrecord",
                                                     "construction",  "constructionrecord",
                                                     "uncompleted",   "objectunderconstructionrecord",
                                                     "zone",          "zonesandterritoriesrecord",
                                                     "bound",         "omspoint",
                                                     "boundaryrecord"};
    if (k == "cadastralblock")
        return Handling::Block;
    // Only directly below the block is this the quarter's number; elsewhere it belongs to some
    // other element and is left to None.
    if (k == "cadastralnumber" && parent == "cadastralblock")
        return Handling::BlockNumber;
    if (k == "spatialdata" && parent == "cadastralblock")
        return Handling::Object;
    if (std::find(objects.begin(), objects.end(), k) != objects.end())
        return Handling::Object;
    // Catches names such as "municipalboundaryrecord": the suffix has 14 letters, and the bare
    // name is already in the list above.
    if (k.size() > 14 && k.compare(k.size() - 14, 14, "boundaryrecord") == 0)
        return Handling::Object;
    if (k == "certificationdoc" || k == "grouptoprequisites")
        return Handling::Header;
    if (k == "coordsystem")
        return Handling::CoordSystem;
    return Handling::None;
}

// k must be a name for which handlingOf gives Object. The last branch takes the boundary records
// with any prefix, so a new object name needs a branch of its own or it lands in Boundaries.
void readObject(FileState &state, xmlNodePtr n, const std::string &k)
{
    if (k == "parcel")
        readOldParcel(state, n);
    else if (k == "landrecord")
        readModernParcel(state, n);
    else if (k == "building")
        readOldRealty(state, n, Layer::Buildings, QStringLiteral("Здание"));
    else if (k == "construction")
        readOldRealty(state, n, Layer::Constructions, QStringLiteral("Сооружение"));
    else if (k == "uncompleted")
        readOldRealty(state, n, Layer::Uncompleted, QStringLiteral("Объект незавершенного строительства"));
    else if (k == "buildrecord")
        readModernRealty(state, n, Layer::Buildings);
    else if (k == "constructionrecord")
        readModernRealty(state, n, Layer::Constructions);
    else if (k == "objectunderconstructionrecord")
        readModernRealty(state, n, Layer::Uncompleted);
    else if (k == "zone")
        readOldZone(state, n, Layer::Zones);
    else if (k == "bound")
        readOldZone(state, n, Layer::Boundaries);
    else if (k == "zonesandterritoriesrecord")
        readModernZone(state, n, Layer::Zones);
    else if (k == "spatialdata")
        readQuarter(state, n);
    else if (k == "omspoint")
        readSurveyPoint(state, n);
    else
        readModernZone(state, n, Layer::Boundaries);
}

// Names the systems that the contours name by reference, and gives each
// feature the system of its contours.
void resolveSystems(FileState &state)
{
    // Distinct systems of the file. A feature with contours in two systems counts under the joined
    // name "A; B", so it makes the file one of several systems.
    QStringList fileSystems;
    for (Feature &f : state.features) {
        QStringList names;
        for (Contour &c : f.contours) {
            if (c.system.startsWith(systemReference)) {
                // Drops the one-character mark. An id that no CoordSystem element declared stays
                // as the name itself.
                const QString id = c.system.mid(1);
                c.system = state.systems.value(id, id);
            }
            if (!c.system.isEmpty() && !names.contains(c.system))
                names.append(c.system);
        }
        f.system = names.join(QStringLiteral("; "));
        // Set here and not in newFeature, because the header may follow the objects.
        f.extractDate = state.date;
        f.extractNumber = state.number;
        if (!f.system.isEmpty() && !fileSystems.contains(f.system))
            fileSystems.append(f.system);
    }
    // Survey network points name no system of their own: they are in the
    // plan's, when the plan has only one.
    if (fileSystems.size() != 1)
        return;
    // A second pass, since points may stand before the feature that reveals the system. With no
    // system or several, they stay without one.
    for (Feature &f : state.features) {
        if (f.layer == Layer::SurveyPoints)
            f.system = fileSystems.front();
    }
}

// Lets unique_ptr free the reader, and the nodes it owns, on every way out of read.
struct ReaderDeleter
{
    void operator()(xmlTextReader *reader) const { xmlFreeTextReader(reader); }
};

QString readerError(const QString &fallback)
{
    // libxml2 keeps the last error per thread; read resets it beforehand, so an error from an
    // earlier file is not reported for this one.
    const xmlError *error = xmlGetLastError();
    if (!error || error->code == XML_ERR_OK)
        return fallback;
    if (error->code == XML_ERR_NO_MEMORY)
        return QStringLiteral("не хватило памяти для разбора");
    return QStringLiteral("ошибка XML в строке %1: %2")
        .arg(error->line)
        .arg(QString::fromUtf8(error->message ? error->message : "").trimmed());
}

} // namespace

ExtractGeometryReader::Result ExtractGeometryReader::read(const QByteArray &data, const QString &source)
{
    Result result;
    // True for no bytes at all as well, so empty and blank files get the same plain message and
    // not a parser error.
    if (std::all_of(data.cbegin(), data.cend(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); })) {
        result.error = QStringLiteral("файл пуст");
        return result;
    }
    xmlResetLastError();
    // No network, no external entities, no DTD: the file alone is read. The
    // white space between elements is not kept: nothing here reads it.
    const int options =
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT | XML_PARSE_NOBLANKS;
    // The length parameter is an int, hence the cap.
    std::unique_ptr<xmlTextReader, ReaderDeleter> reader(
        xmlReaderForMemory(data.constData(), int(std::min<qint64>(data.size(), INT_MAX)), nullptr, nullptr, options));
    if (!reader) {
        result.error = QStringLiteral("не хватило памяти для разбора");
        return result;
    }
    FileState state;
    state.source = source;
    // Names of the open elements by depth: stack[depth - 1] is the parent of the current one.
    std::vector<std::string> stack;
    // The reader answers 1 for a node, 0 at the proper end of the file and a negative value on an
    // error.
    int status = xmlTextReaderRead(reader.get());
    while (status == 1) {
        if (xmlTextReaderNodeType(reader.get()) != XML_READER_TYPE_ELEMENT) {
            status = xmlTextReaderRead(reader.get());
            continue;
        }
        const int depth = xmlTextReaderDepth(reader.get());
        // The local name, so a namespace prefix makes no difference.
        const std::string k = key(xmlTextReaderConstLocalName(reader.get()));
        if (depth == 0)
            result.rootName =
                QString::fromUtf8(reinterpret_cast<const char *>(xmlTextReaderConstLocalName(reader.get())));
        // Forgets the elements closed since: after a/b/c, an element at depth 1 leaves only "a"
        // below it.
        stack.resize(size_t(depth));
        stack.push_back(k);
        const Handling handling = handlingOf(k, depth > 0 ? stack[size_t(depth - 1)] : std::string());
        if (handling == Handling::None) {
            status = xmlTextReaderRead(reader.get());
            continue;
        }
        // The block holds the whole plan, so it is not expanded: its objects are met one at a time
        // and memory stays bounded by the largest of them.
        if (handling == Handling::Block) {
            // This lookup compares names exactly, so both spellings are tried. With neither, the
            // quarter is emptied until a child element gives it, so that no number carries over
            // from an earlier block.
            xmlChar *number = xmlTextReaderGetAttribute(reader.get(), BAD_CAST "CadastralNumber");
            if (!number)
                number = xmlTextReaderGetAttribute(reader.get(), BAD_CAST "Cadastral_Number");
            state.quarter = number ? QString::fromUtf8(reinterpret_cast<const char *>(number)) : QString();
            xmlFree(number);
            status = xmlTextReaderRead(reader.get());
            continue;
        }
        // Reads the element to its end and builds its tree. The tree belongs to the reader and
        // lasts only until it moves on, so everything kept is copied out of it.
        const xmlNodePtr node = xmlTextReaderExpand(reader.get());
        // status is still 1 here, so the check after the loop reports this as an error.
        if (!node)
            break;
        switch (handling) {
        case Handling::BlockNumber:
            state.quarter = text(node);
            break;
        case Handling::Header:
            readHeader(state, node, k == "grouptoprequisites");
            break;
        case Handling::CoordSystem:
            state.systems.insert(firstOf({attribute(node, "csid")}), attribute(node, "name"));
            break;
        default:
            readObject(state, node, k);
        }
        // Steps over the expanded subtree. A plain read would enter it and handle objects nested
        // in it a second time.
        status = xmlTextReaderNext(reader.get());
    }
    // A file that breaks off gives an error and no features, even if some were already read.
    if (status != 0) {
        result.error = readerError(QStringLiteral("файл не разбирается как XML"));
        return result;
    }
    if (result.rootName.isEmpty()) {
        result.error = QStringLiteral("в файле нет корневого элемента");
        return result;
    }
    // Only now are all the CoordSystem elements and the header known.
    resolveSystems(state);
    result.features = std::move(state.features);
    return result;
}
