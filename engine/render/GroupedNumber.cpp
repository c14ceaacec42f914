/*
 * Formats a decimal number through libxslt: the value's spaces are normalised, its decimals
 * counted, and a picture string with that many zeros is built for the conversion call.
 */
#include "engine/render/GroupedNumber.h"

#include "engine/render/TemplateNodes.h"

#include <libxml/xpathInternals.h>

#include <cmath>

namespace {

// string-length(): characters, not bytes.
int characters(const std::string &text)
{
    int count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx; skipping them counts each character once.
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

} // namespace

std::string GroupedNumber::of(const std::string &value, int minDecimals, xsltDecimalFormat *format)
{
    const std::string text = TemplateNodes::normalized(value);
    const std::size_t point = text.find('.');
    const int fraction = point == std::string::npos ? 0 : characters(text.substr(point + 1));
    const int decimals = fraction > minDecimals ? fraction : minDecimals;
    const double number = xmlXPathStringEvalNumber(reinterpret_cast<const xmlChar *>(text.c_str()));
    // Empty text, a non-number, more than 12 decimals or a null format gives back the normalised
    // text.
    if (text.empty() || std::isnan(number) || decimals > 12 || !format)
        return text;
    // "# ##0,00…" in the format's own symbols, as the template writes the pattern
    std::string pattern = "#\xC2\xA0##0";
    // For "1234.5" with minDecimals 2, fraction is 1 and decimals 2, so the pattern ends in
    // "0,00".
    if (decimals > 0)
        pattern += "," + std::string(std::size_t(decimals), '0');
    xmlChar *formatted = nullptr;
    xsltFormatNumberConversion(format, reinterpret_cast<xmlChar *>(pattern.data()), number, &formatted);
    std::string result = formatted ? reinterpret_cast<const char *>(formatted) : text;
    xmlFree(formatted);
    return result;
}
