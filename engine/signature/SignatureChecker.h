#pragma once

#include "engine/signature/SignatureResult.h"

#include <QString>

#include <memory>

class SignatureResultCache;

// The signature check that the strip above a shown extract and the stamp on its
// printed pages share: one CA file for both, fixed when the checker is made,
// and one cache, so that an extract is checked once between them and both tell
// the same. Safe to use from any thread.
class SignatureChecker
{
public:
    // caFile: the CA certificates (PEM) that confirm signers; empty confirms none.
    explicit SignatureChecker(const QString &caFile = QString(), std::shared_ptr<SignatureResultCache> results = {});

    QString caFile() const { return m_caFile; }
    // Whether a CA file is named: without one no signer is confirmed.
    bool confirmsSigners() const { return !m_caFile.isEmpty(); }

    // The signature beside the extract checked (or the result the cache holds).
    SignatureResult check(const QString &xmlPath) const;
    // The stamp of the extract's printed pages as HTML that shows in print
    // only (SignatureStamp); empty for an extract without a signature.
    QString printStamp(const QString &xmlPath) const;

    SignatureResultCache &results() const { return *m_results; }

private:
    QString m_caFile;
    std::shared_ptr<SignatureResultCache> m_results;
};
