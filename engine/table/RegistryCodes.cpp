/*
 * Translates the registry's codes and the root element names of extracts into the Russian wording
 * shown in the table. Each method holds its own constant dictionary, built when the method is
 * first called and only read afterwards, so the methods share no changing state. The methods for
 * codes all go through one lookup that gives an unknown code back, whereas the one for root names
 * answers a miss with an empty string, which lets its caller choose a substitute.
 */
#include "engine/table/RegistryCodes.h"

#include <QHash>

namespace {

using Dictionary = QHash<QString, QString>;

// The code is trimmed both as the key and as the fallback: " 01 " finds the entry "01", and an
// unknown " 99 " comes back as "99". Matching is exact otherwise, and an empty code stays empty
// because no dictionary has an empty key.
QString lookUp(const Dictionary &dictionary, const QString &code)
{
    return dictionary.value(code.trimmed(), code.trimmed());
}

} // namespace

// ModernExtractMapping compares the result with the code it passed to tell a hit from a miss, so a
// miss must keep returning the code. The names also have to agree with kindByRecord there, or one
// kind of object would appear under two wordings in the same column.
QString RegistryCodes::objectKind(const QString &code)
{
    // Being a static local, the table is built once, on the first call. Keys are strings, not
    // numbers, so the leading zeros count: "2001002000" would not find "Здание".
    static const Dictionary names{
        {QStringLiteral("002001001000"), QStringLiteral("Земельный участок")},
        {QStringLiteral("002001002000"), QStringLiteral("Здание")},
        {QStringLiteral("002001003000"), QStringLiteral("Помещение")},
        {QStringLiteral("002001004000"), QStringLiteral("Сооружение")},
        {QStringLiteral("002001005000"), QStringLiteral("Объект незавершенного строительства")},
        {QStringLiteral("002001006000"), QStringLiteral("Предприятие как имущественный комплекс")},
        {QStringLiteral("002001008000"), QStringLiteral("Единый недвижимый комплекс")},
        {QStringLiteral("002001009000"), QStringLiteral("Машино-место")},
    };
    return lookUp(names, code);
}

// A category that is not set has an entry of its own, so "003008000000" is shown in words, while a
// code outside the table is shown as digits.
QString RegistryCodes::landCategory(const QString &code)
{
    // The long name is made of adjacent literals that the compiler joins, so each piece but the
    // last must keep its trailing space.
    static const Dictionary names{
        {QStringLiteral("003001000000"), QStringLiteral("Земли сельскохозяйственного назначения")},
        {QStringLiteral("003002000000"), QStringLiteral("Земли населенных пунктов")},
        {QStringLiteral("003003000000"),
         QStringLiteral("Земли промышленности, энергетики, транспорта, связи, радиовещания, телевидения, "
                        "информатики, земли для обеспечения космической деятельности, земли обороны, "
                        "безопасности и земли иного специального назначения")},
        {QStringLiteral("003004000000"), QStringLiteral("Земли особо охраняемых территорий и объектов")},
        {QStringLiteral("003005000000"), QStringLiteral("Земли лесного фонда")},
        {QStringLiteral("003006000000"), QStringLiteral("Земли водного фонда")},
        {QStringLiteral("003007000000"), QStringLiteral("Земли запаса")},
        {QStringLiteral("003008000000"), QStringLiteral("Категория не установлена")},
    };
    return lookUp(names, code);
}

// Codes beginning with 204, 205 and 206 share one table, and the caller need not know which group
// a code belongs to. This works because the full keys differ; were one repeated, QHash would keep
// the later entry.
QString RegistryCodes::purpose(const QString &code)
{
    static const Dictionary names{
        {QStringLiteral("204001000000"), QStringLiteral("Нежилое здание")},
        {QStringLiteral("204002000000"), QStringLiteral("Жилой дом")},
        {QStringLiteral("204003000000"), QStringLiteral("Многоквартирный дом")},
        {QStringLiteral("205001000000"), QStringLiteral("Квартира")},
        {QStringLiteral("205002000000"), QStringLiteral("Комната")},
        {QStringLiteral("206001000000"), QStringLiteral("Нежилое помещение")},
        {QStringLiteral("206002000000"), QStringLiteral("Жилое помещение")},
    };
    return lookUp(names, code);
}

// These codes have two digits with a leading zero: "06" gives "Учтенный", but "6" is not found and
// comes back as "6". The numbering has gaps, and a code in one of them, such as "03", is shown as
// it is.
QString RegistryCodes::recordState(const QString &code)
{
    static const Dictionary names{
        {QStringLiteral("01"), QStringLiteral("Ранее учтенный")},
        {QStringLiteral("05"), QStringLiteral("Временный")},
        {QStringLiteral("06"), QStringLiteral("Учтенный")},
        {QStringLiteral("07"), QStringLiteral("Снят с учета")},
        {QStringLiteral("08"), QStringLiteral("Аннулированный")},
    };
    return lookUp(names, code);
}

// The lookup needs the whole code: "001002000000" gives "Общая долевая собственность", while a
// shortened "001002" comes back unchanged. ModernExtractMapping takes the wording of a right from
// the XML and does not call this.
QString RegistryCodes::rightKind(const QString &code)
{
    static const Dictionary names{
        {QStringLiteral("001001000000"), QStringLiteral("Собственность")},
        {QStringLiteral("001002000000"), QStringLiteral("Общая долевая собственность")},
        {QStringLiteral("001003000000"), QStringLiteral("Общая совместная собственность")},
        {QStringLiteral("001004000000"), QStringLiteral("Хозяйственное ведение")},
        {QStringLiteral("001005000000"), QStringLiteral("Оперативное управление")},
        {QStringLiteral("001006000000"), QStringLiteral("Пожизненное наследуемое владение")},
        {QStringLiteral("001007000000"), QStringLiteral("Постоянное (бессрочное) пользование")},
    };
    return lookUp(names, code);
}

// The registry's dictionary of encumbrance types (dEncumbrances), with the codes
// that its later editions added.
QString RegistryCodes::encumbranceKind(const QString &code)
{
    // A general code and its subdivisions are separate entries, and a miss does not fall back to
    // the general one: "022001002000" gives "Частный сервитут", but an unlisted "022001003000"
    // comes back as digits although "022001000000" is known. A new subdivision therefore needs its
    // own line.
    static const Dictionary names{
        {QStringLiteral("022001000000"), QStringLiteral("Сервитут")},
        {QStringLiteral("022001001000"), QStringLiteral("Публичный сервитут")},
        {QStringLiteral("022001002000"), QStringLiteral("Частный сервитут")},
        {QStringLiteral("022002000000"), QStringLiteral("Арест")},
        {QStringLiteral("022003000000"), QStringLiteral("Запрещение")},
        {QStringLiteral("022004000000"),
         QStringLiteral("Ограничения прав на земельный участок, предусмотренные статьями 56, 56.1 Земельного кодекса "
                        "Российской Федерации")},
        {QStringLiteral("022004001000"),
         QStringLiteral("Ограничения прав на земельный участок, предусмотренные статьей 56 Земельного кодекса "
                        "Российской Федерации")},
        {QStringLiteral("022004002000"),
         QStringLiteral("Ограничения прав на земельный участок, предусмотренные статьей 56.1 Земельного кодекса "
                        "Российской Федерации")},
        {QStringLiteral("022005000000"), QStringLiteral("Решение об изъятии земельного участка, жилого помещения")},
        {QStringLiteral("022006000000"), QStringLiteral("Аренда")},
        {QStringLiteral("022007000000"), QStringLiteral("Ипотека")},
        {QStringLiteral("022008000000"), QStringLiteral("Ипотека в силу закона")},
        {QStringLiteral("022009000000"),
         QStringLiteral("Безвозмездное (срочное) пользование земельным/лесным участком")},
        {QStringLiteral("022010000000"), QStringLiteral("Доверительное управление")},
        {QStringLiteral("022011000000"), QStringLiteral("Рента")},
        {QStringLiteral("022012000000"),
         QStringLiteral("Запрет на совершение действий в сфере государственного кадастрового учета в отношении "
                        "объекта недвижимости")},
        {QStringLiteral("022013000000"), QStringLiteral("Наем жилого помещения")},
        {QStringLiteral("022014000000"), QStringLiteral("Безвозмездное пользование (ссуда)")},
        {QStringLiteral("022015000000"), QStringLiteral("Объект культурного наследия")},
        {QStringLiteral("022016000000"), QStringLiteral("Концессия")},
        {QStringLiteral("022017000000"),
         QStringLiteral("Ограничение оборотоспособности земельных участков, предусмотренное статьей 11 "
                        "Федерального закона № 119-ФЗ")},
        {QStringLiteral("022018000000"), QStringLiteral("Залог в качестве меры пресечения")},
        {QStringLiteral("022099000000"), QStringLiteral("Иные ограничения (обременения) прав")},
    };
    return lookUp(names, code);
}

// Whole names are looked up first and prefixes only after that, so a root that needs its own title
// can be added to the table even if it begins with one of the prefixes. Unlike the codes, the name
// is not trimmed. Several roots may share a title, as "KPT" and "Region_Cadastr" do.
QString RegistryCodes::extractKind(const QString &rootName)
{
    static const Dictionary names{
        {QStringLiteral("KVZU"), QStringLiteral("Кадастровая выписка о земельном участке")},
        {QStringLiteral("KPZU"), QStringLiteral("Кадастровый паспорт земельного участка")},
        {QStringLiteral("KVOKS"), QStringLiteral("Кадастровая выписка об объекте недвижимости")},
        {QStringLiteral("KPOKS"), QStringLiteral("Кадастровый паспорт объекта недвижимости")},
        {QStringLiteral("KPT"), QStringLiteral("Кадастровый план территории")},
        {QStringLiteral("Region_Cadastr"), QStringLiteral("Кадастровый план территории")},
        {QStringLiteral("ExtractObjectRight"), QStringLiteral("Выписка из ЕГРП о правах на объект")},
        {QStringLiteral("extract_cadastral_plan_territory"), QStringLiteral("Кадастровый план территории")},
        {QStringLiteral("extract_transfer_rights_property"),
         QStringLiteral("Выписка из ЕГРН о переходе прав на объект недвижимости")},
        {QStringLiteral("extract_about_boundary"), QStringLiteral("Выписка из ЕГРН о границе")},
        {QStringLiteral("extract_about_zone"), QStringLiteral("Выписка из ЕГРН о зоне")},
    };
    // Without a default, value() gives an empty string for a missing key. No entry has an empty
    // title, so empty means not found.
    const QString known = names.value(rootName);
    if (!known.isEmpty())
        return known;
    // The prefix ends with an underscore, so it covers names that go on after it, such as
    // "extract_about_property_land", and not the bare "extract_about_property".
    if (rootName.startsWith(QLatin1String("extract_about_property_")))
        return QStringLiteral("Выписка из ЕГРН об объекте недвижимости");
    if (rootName.startsWith(QLatin1String("extract_base_params_")))
        return QStringLiteral("Выписка из ЕГРН об основных характеристиках и зарегистрированных правах");
    // ModernExtractMapping::map relies on the empty result to put the root name in the column
    // instead.
    return QString();
}
