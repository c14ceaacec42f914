#pragma once

#include <QtGlobal>

// Counts the attributes of each start tag of an extract's bytes, before a
// parser sees them. libxml2 checks an element's attributes for
// duplicates pairwise once the tag has been read, without looking up: a
// file of a few megabytes with one element of 200,000 attributes would keep
// it busy for minutes. Real extracts have a few attributes per element.
class StartTagScan
{
public:
    static constexpr int maxAttributes = 10000;

    // Scans the next bytes of the file; false once a start tag has more
    // attributes than maxAttributes.
    bool feed(const char *data, qsizetype length);

private:
    enum class State { Text, AfterOpening, InTag, InQuote, Other };

    State m_state = State::Text;
    char m_quote = 0;
    int m_attributes = 0;
};
