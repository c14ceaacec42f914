#pragma once

#include <QString>

#include <memory>

class SignatureChecker;
class SignatureResultCache;

// The CA certificates (PEM) that confirm signers, their certificate chains
// checked against them: the key "CAFile" of section "Signature" of the
// settings file, a relative path taken from the settings folder. Empty when
// not set: the signature and the document are then checked, but no signer is
// confirmed. Nothing writes this key.
QString loadSignatureCaFile();

// The signature check of the program's extracts with the CA file read now
// (loadSignatureCaFile), its results kept in results (a cache of its own when
// none is given). The shown extract's strip and its printed stamp use the same
// checker, so that the settings are read in this one place.
std::shared_ptr<SignatureChecker> loadSignatureChecker(std::shared_ptr<SignatureResultCache> results = {});
