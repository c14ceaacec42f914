#pragma once

#include "engine/table/XmlNode.h"

#include <QString>

class SummaryTable;

// Rows of the old formats (2012–2019), which the registry's stylesheets
// render: land, building and room extracts and passports (KVZU, KPZU, KVOKS,
// KPOKS, with the rights part ReestrExtract) and cadastral plans of territory
// (KPT v09–v10, Region_Cadastr v08).
class LegacyExtractMapping
{
public:
    static bool accepts(const XmlNode &root);
    static void map(const XmlNode &root, const QString &file, SummaryTable &table);
};
