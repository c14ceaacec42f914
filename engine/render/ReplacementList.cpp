/*
 * Runs the pairs one after another over the whole text, so a later pair also sees what an earlier
 * one put in: "a=b|b=c|" turns "ab" into "bb" and then "cc".
 */
#include "engine/render/ReplacementList.h"

namespace {

void replaceAll(std::string &text, const std::string &from, const std::string &to)
{
    // An empty search text would match without moving start, and the loop would not end.
    if (from.empty() || text.find(from) == std::string::npos)
        return;
    std::string result;
    std::size_t start = 0;
    for (std::size_t found = text.find(from); found != std::string::npos; found = text.find(from, start)) {
        result.append(text, start, found - start).append(to);
        start = found + from.size();
    }
    text = result.append(text, start, std::string::npos);
}

} // namespace

std::string ReplacementList::apply(std::string text, const std::string &pairs)
{
    std::size_t start = 0;
    // A pair counts once a bar closes it; text after the last bar is ignored.
    for (std::size_t bar = pairs.find('|'); bar != std::string::npos; bar = pairs.find('|', start)) {
        const std::string pair = pairs.substr(start, bar - start);
        const std::size_t equals = pair.find('=');
        // A pair without "=" deletes its text.
        replaceAll(text, pair.substr(0, equals), equals == std::string::npos ? std::string() : pair.substr(equals + 1));
        start = bar + 1;
    }
    return text;
}
