#pragma once

#include "engine/table/XmlNode.h"

#include <QString>

class SummaryTable;

// Rows of the formats of 2020 on: extract_about_property_*, extract_base_params_*,
// extract_cadastral_plan_territory and the other extract_* documents whose
// records are *_record elements with right_records and restrict_records.
class ModernExtractMapping
{
public:
    static bool accepts(const XmlNode &root);
    static void map(const XmlNode &root, const QString &file, SummaryTable &table);
};
