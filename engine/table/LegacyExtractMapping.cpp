/*
 * Maps one old-format document to rows of objects, rights and restrictions. The details of the
 * extract are read once; then the objects are collected from the blocks of a plan, or failing
 * those from the document's own elements, or from the descriptions in the register part. Each
 * object gets a row, and the rights follow from the register part or, when it lists none, from the
 * objects themselves. The small lookup functions try the places where a value can stand, in order
 * of preference. They rely on a missing element answering with empty text and no children, so
 * chains of child() and text() go unchecked.
 */
#include "engine/table/LegacyExtractMapping.h"

#include "engine/table/RegistryCodes.h"
#include "engine/table/SummaryTable.h"
#include "engine/table/TableValue.h"

#include <QStringList>

namespace {

// The last resort of addObject, after the object's own type text and type code. An element of
// another name, such as ObjectDesc, gives an empty string.
QString kindByElement(const XmlNode &object)
{
    if (object.is("Parcel"))
        return QStringLiteral("Земельный участок");
    if (object.is("Building"))
        return QStringLiteral("Здание");
    if (object.is("Construction"))
        return QStringLiteral("Сооружение");
    if (object.is("Uncompleted"))
        return QStringLiteral("Объект незавершенного строительства");
    if (object.is("Flat"))
        return QStringLiteral("Помещение");
    if (object.is("CarParkingSpace"))
        return QStringLiteral("Машино-место");
    return QString();
}

QString cadastralNumberOf(const XmlNode &object)
{
    return TableValue::firstOf({object.attribute("CadastralNumber"), object.text("CadastralNumber")});
}

// "Note" is the address as one line; without it the parts are joined.
QString addressOf(const XmlNode &object)
{
    // The address under Location wins over one directly under the object; with neither, the cell
    // stays empty.
    XmlNode address = object.child("Location/Address");
    if (!address)
        address = object.child("Address");
    if (!address)
        return QString();
    const QString note = TableValue::firstOf({address.text("Note"), address.text("Content")});
    if (!note.isEmpty())
        return note;
    QStringList parts;
    for (const XmlNode &part : address.children()) {
        const QString name = part.name();
        // Codes, the region and the postal code stay out of the joined line. What is left reads,
        // for a City with Type "г" and Name "Тула" and a Street with Type "ул" and Name "Мира", as
        // "г Тула, ул Мира".
        if (name.startsWith(QLatin1String("Code")) || name == QLatin1String("OKATO") || name == QLatin1String("KLADR")
            || name == QLatin1String("OKTMO") || name == QLatin1String("Region") || name == QLatin1String("PostalCode")
            || name == QLatin1String("Postal_Code"))
            continue;
        const QString value = TableValue::firstOf({part.attribute("Name"), part.attribute("Value"), part.text()});
        if (!value.isEmpty())
            parts.append(TableValue::joined({part.attribute("Type"), value}, QStringLiteral(" ")));
    }
    return parts.join(QStringLiteral(", "));
}

QString areaOf(const XmlNode &object)
{
    const XmlNode area = object.child("Area");
    if (area) {
        const QString inner = area.text("Area");
        // The number stands either in an inner Area or directly in the outer one: both
        // <Area><Area>600</Area></Area> and <Area>600</Area> give 600. An outer Area with other
        // children but no inner one gives nothing, and the key parameters are not tried then,
        // since an Area was found.
        return inner.isEmpty() ? (area.children().isEmpty() ? area.text() : QString()) : inner;
    }
    // Constructions give their area among the key parameters: 05 area, 06 built-up area.
    for (const XmlNode &parameter : object.descendants("KeyParameter")) {
        const QString type = parameter.attribute("Type");
        if (type == QLatin1String("05") || type == QLatin1String("06"))
            return parameter.attribute("Value");
    }
    return QString();
}

QString purposeOf(const XmlNode &object)
{
    // For a parcel the purpose is its land category, and the search ends here even when that is
    // empty. Other objects go on through the building code, the Assignation pair and at last the
    // plain name.
    if (object.is("Parcel")) {
        const XmlNode category = object.child("Category");
        return RegistryCodes::landCategory(TableValue::firstOf({category.attribute("Category"), category.text()}));
    }
    const QString building = object.text("AssignationBuilding");
    if (!building.isEmpty())
        return RegistryCodes::purpose(building);
    const XmlNode assignation = object.child("Assignation");
    if (assignation) {
        const QString code = assignation.text("AssignationCode");
        const QString type = assignation.text("AssignationType");
        // An empty code is not looked up, so the cell cannot pick up whatever the lookup returns
        // for a code it does not know. The same guard stands before the other lookups of type and
        // state codes.
        return TableValue::joined({code.isEmpty() ? QString() : RegistryCodes::purpose(code),
                                   type.isEmpty() ? QString() : RegistryCodes::purpose(type)},
                                  QStringLiteral(", "));
    }
    return object.text("AssignationName");
}

QString permittedUseOf(const XmlNode &object)
{
    const XmlNode use = object.child("Utilization");
    // The wording of the document comes before the Utilization attribute and the element's text.
    // All three are passed on as they stand, without a lookup in RegistryCodes.
    return TableValue::firstOf({use.attribute("ByDoc"), use.attribute("Utilization"), use.text()});
}

QString personOf(const XmlNode &holder)
{
    const XmlNode person = holder.child("Person");
    if (person) {
        const XmlNode fio = person.child("FIO");
        // A name comes in two shapes: parts inside FIO, or FamilyName, FirstName and Patronymic
        // directly under Person. If the chosen shape yields no name, Content stands in.
        const QString name =
            fio ? TableValue::joined({fio.text("Surname"), fio.text("First"), fio.text("Patronymic")},
                                     QStringLiteral(" "))
                : TableValue::joined({person.text("FamilyName"), person.text("FirstName"), person.text("Patronymic")},
                                     QStringLiteral(" "));
        return TableValue::firstOf({name, person.text("Content")});
    }
    for (const char *kind : {"Organization", "Governance"}) {
        const XmlNode body = holder.child(kind);
        if (body)
            return TableValue::firstOf({body.text("Name"), body.text("Content")});
    }
    return TableValue::firstOf({holder.text("Content"), holder.text("Name")});
}

// Holders of one right share one cell, so a right with several owners still makes a single row.
QString holdersOf(const QVector<XmlNode> &holders)
{
    QStringList names;
    for (const XmlNode &holder : holders)
        names.append(personOf(holder));
    return TableValue::joined(names);
}

QString shareOf(const XmlNode &right)
{
    const XmlNode share = right.child("Share");
    // Numerator 1 and Denominator 2 give "1/2". Without a numerator the share is taken as text,
    // from Share itself or from ShareText beside it. The node may be a right or its registration,
    // as mapRegisterRights asks both.
    if (share && !share.attribute("Numerator").isEmpty())
        return share.attribute("Numerator") + QLatin1Char('/') + share.attribute("Denominator");
    return TableValue::firstOf({share.text(), right.text("ShareText")});
}

// A written term wins over the dates. For a missing Duration both dates are empty, and
// addRestriction counts on an empty result then, so that the expiry of the part can take its
// place.
QString termOf(const XmlNode &duration)
{
    const QString term = duration.text("Term");
    if (!term.isEmpty())
        return term;
    return TableValue::periodText(duration.text("Started"), duration.text("Stopped"));
}

// The kind from "Собственность, № 50:08:… от 15.07.2021".
QString kindFromName(const QString &name)
{
    // In "Собственность, № 50:08:…" the mark is found at 13, and the 13 letters before it are the
    // kind. A name without the mark (-1), or one that starts with it (0), is returned whole, so a
    // name that is there does not turn into an empty kind.
    const int number = name.indexOf(QStringLiteral(", №"));
    return number > 0 ? name.left(number) : name;
}

// What all rows of one document have in common, read once. Object rows show all four fields; rows
// of rights and restrictions take only the file.
struct Extract
{
    QString file;
    QString kind;
    QString date;
    QString number;
};

Extract extractOf(const XmlNode &root, const QString &file)
{
    Extract extract;
    extract.file = file;
    const XmlNode declaration = root.firstDescendant("DeclarAttribute");
    XmlNode certification = root.child("CertificationDoc");
    if (!certification)
        certification = root.firstDescendant("Certification_Doc");
    // Extracts of the unified register (2017 on) in the old formats name their form.
    QString title = declaration.attribute("ExtractTypeText");
    // Shortens a long title: "Выписка из Единого государственного реестра недвижимости об объекте"
    // becomes "Выписка из ЕГРН об объекте". An empty title is unaffected and leaves the kind to
    // the root's name, which accepts() has found to be known.
    title.replace(QStringLiteral("Единого государственного реестра недвижимости"), QStringLiteral("ЕГРН"));
    extract.kind = TableValue::firstOf({title, RegistryCodes::extractKind(root.name())});
    extract.date = TableValue::firstOf({declaration.attribute("ExtractDate"), certification.text("Date")});
    extract.number = TableValue::firstOf({declaration.attribute("ExtractNumber"), certification.text("Number")});
    return extract;
}

void addObject(const Extract &extract, const XmlNode &object, const QString &quarter, SummaryTable &table)
{
    QStringList &row = table.addRow(SummaryTable::Objects);
    row[SummaryTable::ObjectFile] = extract.file;
    row[SummaryTable::ExtractKind] = extract.kind;
    row[SummaryTable::ExtractDate] = extract.date;
    row[SummaryTable::ExtractNumber] = extract.number;
    row[SummaryTable::ObjectCadastralNumber] = cadastralNumberOf(object);
    // The block that holds the object in a plan comes first; outside a plan quarter is empty and
    // the object names its own block.
    row[SummaryTable::Quarter] = TableValue::firstOf(
        {quarter, object.text("CadastralBlock"), object.child("CadastralBlocks").text("CadastralBlock")});
    const QString typeCode = object.text("ObjectType");
    row[SummaryTable::ObjectKind] = TableValue::firstOf(
        {object.text("ObjectTypeText"), typeCode.isEmpty() ? QString() : RegistryCodes::objectKind(typeCode),
         kindByElement(object)});
    row[SummaryTable::Address] = addressOf(object);
    row[SummaryTable::Area] = areaOf(object);
    row[SummaryTable::Purpose] = purposeOf(object);
    row[SummaryTable::PermittedUse] = permittedUseOf(object);
    row[SummaryTable::CadastralValue] = object.child("CadastralCost").attribute("Value");
    row[SummaryTable::Floors] = object.child("Floors").attribute("Floors");
    const XmlNode exploitation = object.child("ExploitationChar");
    // The year of construction is preferred; the year of first use stands in when it is absent.
    row[SummaryTable::Year] =
        TableValue::firstOf({exploitation.attribute("YearBuilt"), exploitation.attribute("YearUsed")});
    const QString state = object.attribute("State");
    row[SummaryTable::RecordStatus] = state.isEmpty() ? QString() : RegistryCodes::recordState(state);
}

// expiry: the end of the part of the object that the encumbrance weighs on, for
// an encumbrance that gives no term of its own.
void addRestriction(const Extract &extract, const QString &cadastralNumber, const XmlNode &encumbrance,
                    const QVector<XmlNode> &beneficiaries, SummaryTable &table, const QString &expiry = QString())
{
    const XmlNode registration = encumbrance.child("Registration");
    QStringList &row = table.addRow(SummaryTable::Restrictions);
    row[SummaryTable::RestrictionFile] = extract.file;
    row[SummaryTable::RestrictionCadastralNumber] = cadastralNumber;
    const QString type = encumbrance.text("Type");
    row[SummaryTable::RestrictionKind] = TableValue::firstOf(
        {encumbrance.text("Name"), type.isEmpty() ? QString() : RegistryCodes::encumbranceKind(type)});
    row[SummaryTable::RestrictionNumber] =
        TableValue::firstOf({encumbrance.text("RegNumber"), registration.text("RegNumber")});
    row[SummaryTable::RestrictionDate] =
        TableValue::firstOf({encumbrance.text("RegDate"), registration.text("RegDate")});
    // The encumbrance's own term comes first. Otherwise a part's expiry makes a period with an end
    // and no start.
    row[SummaryTable::Term] =
        TableValue::firstOf({termOf(encumbrance.child("Duration")), TableValue::periodText(QString(), expiry)});
    // The caller passes the beneficiaries because the two sources keep them apart: Owner elements
    // in the register part, OwnersRestrictionInFavorem in the cadastral one.
    row[SummaryTable::Beneficiary] = holdersOf(beneficiaries);
}

// The rights part of an extract from the unified register: ExtractObjectRight/ExtractObject.
bool mapRegisterRights(const Extract &extract, const XmlNode &root, const QString &objectNumber, SummaryTable &table)
{
    const QVector<XmlNode> objects =
        root.is("ExtractObject") ? QVector<XmlNode>{root} : root.descendants("ExtractObject");
    bool any = false;
    for (const XmlNode &object : objects) {
        const XmlNode described = object.child("ObjectRight/ObjectDesc");
        // objectNumber is filled only when the document has exactly one object, so a right without
        // a number of its own is not tied to one of several.
        const QString number = TableValue::firstOf({described.text("CadastralNumber"), objectNumber});
        for (const XmlNode &right : object.child("ObjectRight").children("Right")) {
            // Set for a right without a registration too: the result tells whether the register
            // part lists rights, not whether a row was added. On true, map() leaves the cadastral
            // rights out.
            any = true;
            // A Right may carry encumbrances without a registered right. It then makes no row in
            // the rights sheet, but its encumbrances are still added below.
            const XmlNode registration = right.child("Registration");
            if (registration) {
                QStringList &row = table.addRow(SummaryTable::Rights);
                row[SummaryTable::RightFile] = extract.file;
                row[SummaryTable::RightCadastralNumber] = number;
                row[SummaryTable::Holder] = holdersOf(right.children("Owner"));
                const QString registeredShare = shareOf(registration);
                row[SummaryTable::Share] = registeredShare.isEmpty() ? shareOf(right) : registeredShare;
                const QString type = registration.text("Type");
                row[SummaryTable::RightKind] =
                    TableValue::firstOf({kindFromName(registration.text("Name")),
                                         type.isEmpty() ? QString() : RegistryCodes::rightKind(type)});
                row[SummaryTable::RightNumber] = registration.text("RegNumber");
                row[SummaryTable::RightDate] = registration.text("RegDate");
            }
            for (const XmlNode &encumbrance : right.children("Encumbrance"))
                addRestriction(extract, number, encumbrance, encumbrance.children("Owner"), table);
        }
    }
    return any;
}

// Rights and encumbrances that the cadastral part lists with the object itself.
void mapCadastralRights(const Extract &extract, const XmlNode &object, SummaryTable &table)
{
    const QString number = cadastralNumberOf(object);
    for (const XmlNode &right : object.child("Rights").children("Right")) {
        const XmlNode registration = right.child("Registration");
        // Unlike in the register part, a right without a Registration gets a row here, with number
        // and date left empty.
        QStringList &row = table.addRow(SummaryTable::Rights);
        row[SummaryTable::RightFile] = extract.file;
        row[SummaryTable::RightCadastralNumber] = number;
        row[SummaryTable::Holder] = holdersOf(right.child("Owners").children("Owner"));
        row[SummaryTable::Share] = shareOf(right);
        const QString type = right.text("Type");
        row[SummaryTable::RightKind] =
            TableValue::firstOf({right.text("Name"), type.isEmpty() ? QString() : RegistryCodes::rightKind(type)});
        row[SummaryTable::RightNumber] = registration.text("RegNumber");
        row[SummaryTable::RightDate] = registration.text("RegDate");
    }
    // Encumbrances of the object and of its parts (a servitude over a strip of a
    // parcel); a temporary part ends on its DateExpiry.
    QVector<std::pair<XmlNode, QString>> encumbrances;
    for (const XmlNode &encumbrance : object.child("Encumbrances").children("Encumbrance"))
        encumbrances.append({encumbrance, QString()});
    for (const XmlNode &part : object.child("SubParcels").children("SubParcel")) {
        // The expiry is kept beside each encumbrance of the part, since the encumbrance itself
        // does not hold it. Those of the whole object were stored with an empty one.
        const QString expiry = TableValue::firstOf({part.attribute("DateExpiry"), part.text("DateExpiry")});
        // A part holds its encumbrances directly or inside an Encumbrances wrapper; both lists are
        // joined so that either shape works.
        for (const XmlNode &encumbrance :
             part.children("Encumbrance") + part.child("Encumbrances").children("Encumbrance"))
            encumbrances.append({encumbrance, expiry});
    }
    for (const auto &[encumbrance, expiry] : std::as_const(encumbrances))
        addRestriction(extract, number, encumbrance,
                       encumbrance.child("OwnersRestrictionInFavorem").children("OwnerRestrictionInFavorem"), table,
                       expiry);
}

} // namespace

bool LegacyExtractMapping::accepts(const XmlNode &root)
{
    // The root's name must be one with a known extract kind. Names that begin with "extract_" are
    // refused even if they have a kind, which keeps this mapping off them whatever the order in
    // which the mappings are asked.
    return !RegistryCodes::extractKind(root.name()).isEmpty() && !root.name().startsWith(QLatin1String("extract_"));
}

void LegacyExtractMapping::map(const XmlNode &root, const QString &file, SummaryTable &table)
{
    const Extract extract = extractOf(root, file);

    // Objects with the quarter they stand in: a plan's blocks, or the extract's own object.
    QVector<std::pair<XmlNode, QString>> objects;
    // Plans come in two layouts with different element names; the second is tried only when the
    // first has no blocks.
    QVector<XmlNode> blocks = root.child("CadastralBlocks").children("CadastralBlock");
    if (blocks.isEmpty())
        blocks = root.child("Package/Cadastral_Blocks").children("Cadastral_Block");
    for (const XmlNode &block : blocks) {
        // Each parcel and each realty object inside the block gets the block's number as its
        // quarter.
        const QString quarter = block.attribute("CadastralNumber");
        for (const XmlNode &parcel : block.child("Parcels").children("Parcel"))
            objects.append({parcel, quarter});
        for (const XmlNode &realty : block.child("ObjectsRealty").children("ObjectRealty")) {
            for (const XmlNode &object : realty.children())
                objects.append({object, quarter});
        }
    }
    // Parcels and Realty are both read and may both add objects; a lone Object counts only when
    // they gave none.
    if (blocks.isEmpty()) {
        for (const XmlNode &parcel : root.child("Parcels").children("Parcel"))
            objects.append({parcel, QString()});
        for (const XmlNode &realty : root.child("Realty").children())
            objects.append({realty, QString()});
        if (objects.isEmpty() && root.child("Object"))
            objects.append({root.child("Object"), QString()});
    }
    // Without a ReestrExtract this is an empty node. It yields no objects and no rights, so the
    // rights are then taken from the cadastral part.
    const XmlNode registerPart = root.is("ExtractObjectRight") ? root : root.child("ReestrExtract");
    // An extract of the rights register alone describes each object beside its rights.
    if (objects.isEmpty()) {
        for (const XmlNode &object : registerPart.descendants("ExtractObject")) {
            const XmlNode described = object.child("ObjectRight/ObjectDesc");
            if (described)
                objects.append({described, QString()});
        }
    }
    for (const auto &[object, quarter] : objects)
        addObject(extract, object, quarter, table);

    // With one object its number can serve rights that name none; with two or more it stays empty,
    // as there is no telling which is meant.
    const QString single = objects.size() == 1 ? cadastralNumberOf(objects.first().first) : QString();
    // The register's part repeats what the cadastral part lists: rows come from one of them.
    if (!mapRegisterRights(extract, registerPart, single, table)) {
        for (const auto &[object, quarter] : objects)
            mapCadastralRights(extract, object, table);
    }
}
