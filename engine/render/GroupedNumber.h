#pragma once

#include <libxslt/xsltInternals.h>

#include <string>

// A number as the template "number" of common.xsl writes it: digits grouped
// by the decimal format's grouping separator, every decimal the value has (at
// least minDecimals, at most 12); a value that is not a number stays as it is,
// spaces normalised. format: the templates' decimal format "ru".
class GroupedNumber
{
public:
    static std::string of(const std::string &value, int minDecimals, xsltDecimalFormat *format);
};
