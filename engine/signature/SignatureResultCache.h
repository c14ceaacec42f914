#pragma once

#include "engine/signature/SignatureResult.h"

#include <QString>

#include <future>
#include <list>
#include <mutex>
#include <utility>

class SignatureVerifier;

// Remembers the last few verifications of documents beside their signatures,
// so that the strip above a shown extract and the stamp on its printed pages
// check a large signed extract once between them. A check under way is waited
// for, not repeated. A result holds while the document, its signature and the
// CA file keep their size and modification time. Safe to use from any thread.
class SignatureResultCache
{
public:
    // verifier.verifyFile(xmlPath), or the result it gave last time.
    SignatureResult verifyFile(const SignatureVerifier &verifier, const QString &xmlPath);
    // How many verifications actually ran.
    int verifications() const;

    static constexpr int capacity = 8;

private:
    std::shared_future<SignatureResult> find(const QString &key);

    mutable std::mutex m_lock;
    std::list<std::pair<QString, std::shared_future<SignatureResult>>> m_results; // newest first
    int m_verifications = 0;
};
