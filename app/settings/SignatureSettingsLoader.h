#pragma once

#include <QString>

#include <functional>

class SignatureResultCache;

// The CA certificates (PEM) that confirm signers, their certificate chains
// checked against them: the key "CAFile" of section "Signature" of the
// settings file, a relative path taken from the settings folder. Empty when
// not set: the signature and the document are then checked, but no signer is
// confirmed. Nothing writes this key.
QString loadSignatureCaFile();

// The stamp a signed extract's printed pages carry (SignatureStamp: the
// registry's for a confirmed signer, our own notice otherwise), as HTML that
// shows in print only: the signature beside the extract checked with caFile
// (or the result that results holds). Empty for an extract without a
// signature. Safe to call from any thread.
QString signaturePrintStamp(const QString &extractPath, const QString &caFile, SignatureResultCache &results);
