/*
 * Gives each check a new verifier with the shared CA file and asks the results cache for the
 * outcome; the stamp is made from that same check.
 */
#include "engine/signature/SignatureChecker.h"

#include "engine/signature/SignatureResultCache.h"
#include "engine/signature/SignatureStamp.h"
#include "engine/signature/SignatureVerifier.h"

// A null `results` gives the checker a cache of its own.
SignatureChecker::SignatureChecker(const QString &caFile, std::shared_ptr<SignatureResultCache> results)
    : m_caFile(caFile), m_results(results ? std::move(results) : std::make_shared<SignatureResultCache>())
{}

SignatureResult SignatureChecker::check(const QString &xmlPath) const
{
    SignatureVerifier verifier;
    verifier.setCaFile(m_caFile);
    return m_results->verifyFile(verifier, xmlPath);
}

QString SignatureChecker::printStamp(const QString &xmlPath) const
{
    return SignatureStamp::printOnlyHtml(check(xmlPath));
}
