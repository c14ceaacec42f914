#include "core/StartTagScan.h"

#include <cstring>

namespace {

bool startsName(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}

} // namespace

// Text is skipped to the next "<", quoted values to their closing quote; an
// attribute is an "=" inside a start tag. Comments, declarations and
// instructions are passed over to their first ">", which is enough for a count.
bool StartTagScan::feed(const char *data, qsizetype length)
{
    const char *at = data;
    const char *const end = data + length;
    while (at < end) {
        switch (m_state) {
        case State::Text: {
            const void *opening = std::memchr(at, '<', size_t(end - at));
            if (!opening)
                return true;
            at = static_cast<const char *>(opening) + 1;
            m_state = State::AfterOpening;
            break;
        }
        case State::AfterOpening:
            m_attributes = 0;
            m_state = startsName(static_cast<unsigned char>(*at)) ? State::InTag : State::Other;
            ++at;
            break;
        case State::InTag:
            if (*at == '"' || *at == '\'') {
                m_quote = *at;
                m_state = State::InQuote;
            } else if (*at == '=') {
                if (++m_attributes > maxAttributes)
                    return false;
            } else if (*at == '>') {
                m_state = State::Text;
            }
            ++at;
            break;
        case State::InQuote: {
            const void *closing = std::memchr(at, m_quote, size_t(end - at));
            if (!closing)
                return true;
            at = static_cast<const char *>(closing) + 1;
            m_state = State::InTag;
            break;
        }
        case State::Other: {
            const void *closing = std::memchr(at, '>', size_t(end - at));
            if (!closing)
                return true;
            at = static_cast<const char *>(closing) + 1;
            m_state = State::Text;
            break;
        }
        }
    }
    return true;
}
