/*
 * Turns a parsed extract into rows of the summary table's objects, rights and restrictions sheets.
 * The mapping first reads the fields that hold for the whole document, then gathers the object
 * records from the cadastral blocks and from the root's own children. It writes a row for each
 * record together with the restrictions the record lists itself, and last walks the separate right
 * and restriction records. The helpers settle one column at a time, trying the places where a
 * value may stand in order of preference. A row is filled completely before the next one is added,
 * because adding a row can hand over or move the earlier ones.
 */
#include "engine/table/ModernExtractMapping.h"

#include "engine/table/RegistryCodes.h"
#include "engine/table/SummaryTable.h"
#include "engine/table/TableValue.h"

#include <QStringList>

namespace {

// A dictionary value: <x><code/><value/></x>, or the text of a leaf.
QString valueOf(const XmlNode &node)
{
    // An absent node gives an empty string, so callers pass the result of child() on without
    // testing it.
    if (!node)
        return QString();
    // The presence of the element decides, not its content: an empty <value> returns its empty
    // text and the later forms are not tried.
    const XmlNode value = node.child("value");
    if (value)
        return value.text();
    const XmlNode type = node.child("type/value");
    if (type)
        return type.text();
    // A node that has children but neither of the two paths gives an empty string; its own text
    // counts only when it is a leaf.
    return node.children().isEmpty() ? node.text() : QString();
}

// Last resort of objectKindOf, which passes the record's element name. The wording equals that of
// RegistryCodes::objectKind, so a kind reads the same in the table whichever way it was found;
// change the two together. An unlisted name gives an empty string.
QString kindByRecord(const QString &record)
{
    if (record == QLatin1String("land_record"))
        return QStringLiteral("Земельный участок");
    if (record == QLatin1String("build_record"))
        return QStringLiteral("Здание");
    if (record == QLatin1String("construction_record"))
        return QStringLiteral("Сооружение");
    if (record == QLatin1String("object_under_construction_record"))
        return QStringLiteral("Объект незавершенного строительства");
    if (record == QLatin1String("room_record") || record == QLatin1String("premises_record"))
        return QStringLiteral("Помещение");
    if (record == QLatin1String("car_parking_space_record"))
        return QStringLiteral("Машино-место");
    if (record == QLatin1String("unified_real_estate_complex_record"))
        return QStringLiteral("Единый недвижимый комплекс");
    return QString();
}

// Some extracts write the record's name ("land_record") as the kind's value.
QString objectKindOf(const XmlNode &record)
{
    const XmlNode type = record.child("object/common_data/type");
    const QString value = type.text("value");
    // The underscore tells an element name from words: "land_record" fails here and the code is
    // tried next, while "Здание" is returned at once.
    if (!value.isEmpty() && !value.contains(QLatin1Char('_')))
        return value;
    const QString code = type.text("code");
    const QString byCode = code.isEmpty() ? QString() : RegistryCodes::objectKind(code);
    // The lookup gives an unknown code back unchanged, so a result equal to the code counts as not
    // found and the element name decides.
    if (!byCode.isEmpty() && byCode != code)
        return byCode;
    return kindByRecord(record.name());
}

// A part of a record: beside "object", or, in the plans of 2017, inside it.
XmlNode partOf(const XmlNode &record, const char *name)
{
    // The part beside "object" wins when both exist.
    const XmlNode beside = record.child(name);
    return beside ? beside : record.child("object").child(name);
}

QString addressOf(const XmlNode &record)
{
    // Each place is read in full before the next: the readable address first, then the note. A
    // place that is present but has neither text does not end the search.
    for (const char *place : {"address_location", "address_room"}) {
        const XmlNode address = partOf(record, place);
        if (!address)
            continue;
        const QString readable = address.firstDescendant("readable_address").text();
        if (!readable.isEmpty())
            return readable;
        const QString note = address.firstDescendant("note").text();
        if (!note.isEmpty())
            return note;
    }
    return QString();
}

QString areaOf(const XmlNode &params)
{
    const XmlNode area = params.child("area");
    // An area element settles the matter even when its value is empty; the base parameters are
    // read only when there is none, with the area preferred to the built-up area.
    if (area)
        return area.children().isEmpty() ? area.text() : area.text("value");
    const XmlNode base = params.child("base_parameters/base_parameter");
    return TableValue::firstOf({base.text("area"), base.text("built_up_area")});
}

QString purposeOf(const XmlNode &record, const XmlNode &params)
{
    // Land plots and other objects share this column. A plot shows its category and has no
    // fallback, while the others show the purpose or, failing that, the type.
    if (record.is("land_record"))
        return valueOf(params.child("category"));
    return TableValue::firstOf({valueOf(params.child("purpose")), valueOf(params.child("type"))});
}

QString permittedUseOf(const XmlNode &params)
{
    // These names are matched letter for letter against the XML, so their spelling must stay as it
    // is. Within each element the wording by document is preferred to a dictionary value.
    for (const char *place : {"permitted_use", "permitted_uses", "permittes_uses_grad_reg"}) {
        const XmlNode use = params.child(place);
        if (!use)
            continue;
        const QString byDocument = use.firstDescendant("by_document").text();
        if (!byDocument.isEmpty())
            return byDocument;
        const QString value = use.firstDescendant("value").text();
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

// "Сведения … имеют статус «актуальные»" (or "актуальные" in straight quotes): the word in quotes.
QString statusOf(const QString &text)
{
    for (const auto &[opening, closing] : {std::pair<QChar, QChar>{QChar(0x00AB), QChar(0x00BB)},
                                           std::pair<QChar, QChar>{QLatin1Char('"'), QLatin1Char('"')}}) {
        const int open = text.indexOf(opening);
        // The search for the closing quote starts after the opening one, since for straight quotes
        // both are the same character and the opening one would be found again.
        const int close = open >= 0 ? text.indexOf(closing, open + 1) : -1;
        // In "статус «актуальные»" the quotes stand at 7 and 18, so mid(8, 10) takes the word. A
        // missing quote leaves close at -1 and an empty pair leaves it at open + 1; both go on to
        // the next pair, and in the end the whole text is returned.
        if (close > open + 1)
            return text.mid(open + 1, close - open - 1).trimmed();
    }
    return text;
}

QString personOf(const XmlNode &holder)
{
    // An individual anywhere below: surname, name, patronymic.
    const XmlNode surname = holder.firstDescendant("surname");
    if (surname) {
        // the element that holds the surname holds the name and the patronymic too
        for (const XmlNode &candidate : holder.descendants("individual") + QVector<XmlNode>{holder}) {
            // The holder itself stands last in the list, so individuals below it are tried first.
            // The first candidate with a surname of its own ends the search, which makes one
            // holder give one name.
            if (candidate.child("surname"))
                return TableValue::joined(
                    {candidate.text("surname"), candidate.text("name"), candidate.text("patronymic")},
                    QStringLiteral(" "));
        }
        // The surname lies under some other element, so it is returned without the name and
        // patronymic.
        return surname.text();
    }
    // Without a surname the holder is taken by its name. An element that has children or no text
    // is passed over, and "full_name" is tried only when no "name" at any depth will do.
    for (const char *name : {"name", "full_name"}) {
        for (const XmlNode &found : holder.descendants(name)) {
            if (found.children().isEmpty() && !found.text().isEmpty())
                return found.text();
        }
    }
    return holder.children().isEmpty() ? holder.text() : valueOf(holder.firstDescendant("value"));
}

QString holdersOf(const XmlNode &parent)
{
    QStringList names;
    // With no right_holder at any depth, each direct child counts as one party, which lets the
    // same method read restrict_parties.
    QVector<XmlNode> holders = parent.descendants("right_holder");
    if (holders.isEmpty())
        holders = parent.children();
    for (const XmlNode &holder : holders)
        names.append(personOf(holder));
    return TableValue::joined(names);
}

QString shareOf(const XmlNode &rightData)
{
    // A share described in words wins over the fractions, and share_text is used only when neither
    // is there.
    const QString description = rightData.text("share_description");
    if (!description.isEmpty())
        return description;
    QStringList shares;
    for (const XmlNode &share : rightData.descendants("share")) {
        // A numerator of 1 and a denominator of 2 give "1/2"; a share without a numerator is
        // skipped so that no bare slash appears.
        if (share.child("numerator"))
            shares.append(share.text("numerator") + QLatin1Char('/') + share.text("denominator"));
    }
    return TableValue::firstOf({TableValue::joined(shares), rightData.text("share_text")});
}

QString periodOf(const XmlNode &period)
{
    if (!period)
        return QString();
    // Dates win over wording; the validity time of the deal and then the period's own text serve
    // when there are no dates.
    const QString dates =
        TableValue::periodText(period.firstDescendant("start_date").text(), period.firstDescendant("end_date").text());
    if (!dates.isEmpty())
        return dates;
    return TableValue::firstOf({period.firstDescendant("deal_validity_time").text(), period.text()});
}

// The fields of the whole document, read once by map. Object rows repeat them all, while
// restriction rows take only the file.
struct Extract
{
    QString file;
    QString kind;
    QString date;
    QString number;
    QString status;
};

void addObject(const Extract &extract, const XmlNode &record, const QString &quarter, SummaryTable &table)
{
    const XmlNode params = partOf(record, "params");
    QStringList &row = table.addRow(SummaryTable::Objects);
    row[SummaryTable::ObjectFile] = extract.file;
    row[SummaryTable::ExtractKind] = extract.kind;
    row[SummaryTable::ExtractDate] = extract.date;
    row[SummaryTable::ExtractNumber] = extract.number;
    row[SummaryTable::ObjectCadastralNumber] = record.text("object/common_data/cad_number");
    // The quarter of the enclosing block comes first; a record taken from the root arrives with an
    // empty one and uses its own.
    row[SummaryTable::Quarter] = TableValue::firstOf({quarter, record.text("object/common_data/quarter_cad_number")});
    row[SummaryTable::ObjectKind] = objectKindOf(record);
    row[SummaryTable::Address] = addressOf(record);
    row[SummaryTable::Area] = areaOf(params);
    row[SummaryTable::Purpose] = purposeOf(record, params);
    row[SummaryTable::PermittedUse] = permittedUseOf(params);
    row[SummaryTable::CadastralValue] = partOf(record, "cost").text("value");
    row[SummaryTable::Floors] = params.text("floors");
    row[SummaryTable::Year] = TableValue::firstOf({params.text("year_built"), params.text("year_commisioning")});
    row[SummaryTable::RecordStatus] = extract.status;
}

// Both sources of restrictions, the record's own list and the separate restrict records, end here.
// The six strings after the extract have the same type, so swapped arguments would compile and
// land in the wrong columns.
void addRestriction(const Extract &extract, const QString &number, const QString &kind, const QString &registration,
                    const QString &date, const QString &term, const QString &beneficiary, SummaryTable &table)
{
    QStringList &row = table.addRow(SummaryTable::Restrictions);
    row[SummaryTable::RestrictionFile] = extract.file;
    row[SummaryTable::RestrictionCadastralNumber] = number;
    row[SummaryTable::RestrictionKind] = kind;
    row[SummaryTable::RestrictionNumber] = registration;
    row[SummaryTable::RestrictionDate] = date;
    row[SummaryTable::Term] = term;
    row[SummaryTable::Beneficiary] = beneficiary;
}

QString encumbranceKindOf(const XmlNode &type)
{
    const QString value = valueOf(type);
    const QString code = type.text("code");
    // The words in the XML win and the code is looked up only without them: "022006000000" alone
    // gives "Аренда".
    return value.isEmpty() && !code.isEmpty() ? RegistryCodes::encumbranceKind(code) : value;
}

// Restrictions that the land record lists itself: a zone with special conditions
// is told by its registry number and holds from its starting date on.
void addRecordRestrictions(const Extract &extract, const XmlNode &record, SummaryTable &table)
{
    const QString number = record.text("object/common_data/cad_number");
    for (const XmlNode &item : partOf(record, "restrictions_encumbrances").children("restriction_encumbrance")) {
        // The dates written on the item itself are used only when its period element yields
        // nothing.
        const QString term =
            TableValue::firstOf({periodOf(item.child("period")),
                                 TableValue::periodText(item.text("starting_date"), item.text("end_date"))});
        addRestriction(extract, number, encumbranceKindOf(item.child("encumbrance_type")),
                       TableValue::firstOf({item.text("registration_number"), item.text("number"),
                                            item.text("cad_link/reg_number_border/number")}),
                       item.text("registration_date"), term, holdersOf(item.child("right_holders")), table);
    }
}

} // namespace

bool ModernExtractMapping::accepts(const XmlNode &root)
{
    // Only the prefix of the root's name is tested. A document that passes but has none of the
    // expected parts adds no rows.
    return root.name().startsWith(QLatin1String("extract_"));
}

void ModernExtractMapping::map(const XmlNode &root, const QString &file, SummaryTable &table)
{
    Extract extract;
    extract.file = file;
    // An extract kind without a known title is shown by its root name, so the column is still
    // filled.
    extract.kind = TableValue::firstOf({RegistryCodes::extractKind(root.name()), root.name()});
    const XmlNode requisites = root.child("details_statement/group_top_requisites");
    extract.date = requisites.text("date_formation");
    extract.number = requisites.text("registration_number");
    extract.status = statusOf(root.text("status"));

    // Each record is paired with the quarter of its block. They are gathered before any row is
    // written because their number also decides below whose the rights are.
    QVector<std::pair<XmlNode, QString>> records;
    for (const XmlNode &block : root.child("cadastral_blocks").children("cadastral_block")) {
        const QString quarter = block.text("cadastral_number");
        // Under base_data stand lists, and the records are one level further down; their names are
        // not tested here.
        for (const XmlNode &list : block.child("record_data/base_data").children()) {
            for (const XmlNode &record : list.children())
                records.append({record, quarter});
        }
    }
    for (const XmlNode &child : root.children()) {
        const QString name = child.name();
        // The suffix picks object records such as "land_record" but not the containers
        // "right_records" and "restrict_records", which end in "s". The one name excluded has the
        // same ending but belongs to a right, not an object.
        if (name.endsWith(QLatin1String("_record")) && name != QLatin1String("ownerless_right_record"))
            records.append({child, QString()});
    }
    for (const auto &[record, quarter] : records) {
        addObject(extract, record, quarter, table);
        addRecordRestrictions(extract, record, table);
    }

    // Rights and restrictions of an extract about one object belong to that object.
    const QString single =
        records.size() == 1 ? records.first().first.text("object/common_data/cad_number") : QString();
    // A right without a cadastral number takes that of the only record. With none or several
    // records the number stays empty, because the owner of the right can't be told.
    for (const XmlNode &right : root.child("right_records").children("right_record")) {
        const XmlNode data = right.child("right_data");
        QStringList &row = table.addRow(SummaryTable::Rights);
        row[SummaryTable::RightFile] = file;
        row[SummaryTable::RightCadastralNumber] =
            TableValue::firstOf({right.text("object/common_data/cad_number"), single});
        row[SummaryTable::Holder] = holdersOf(right.child("right_holders"));
        row[SummaryTable::Share] = shareOf(data);
        row[SummaryTable::RightKind] = valueOf(data.child("right_type"));
        row[SummaryTable::RightNumber] = data.text("right_number");
        row[SummaryTable::RightDate] = right.text("record_info/registration_date");
    }
    for (const XmlNode &restrict : root.child("restrict_records").children("restrict_record")) {
        // Some fields may stand directly in the record: without the data element the same names
        // are looked up there.
        XmlNode data = restrict.child("restrictions_encumbrances_data");
        if (!data)
            data = restrict;
        XmlNode parties = restrict.child("right_holders");
        if (!parties)
            parties = restrict.child("restrict_parties");
        addRestriction(extract, TableValue::firstOf({restrict.text("object/common_data/cad_number"), single}),
                       encumbranceKindOf(data.child("restriction_encumbrance_type")),
                       data.text("restriction_encumbrance_number"), restrict.text("record_info/registration_date"),
                       periodOf(data.child("period")), holdersOf(parties), table);
    }
}
