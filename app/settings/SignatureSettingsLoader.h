#pragma once

#include <QString>

// The CA certificates (PEM) that signers' certificate chains are checked
// against: the key "CAFile" of section "Signature" of the settings file, a
// relative path taken from the settings folder. Empty when not set: the
// signature and the document are then checked, the chain is not. Nothing
// writes this key.
QString loadSignatureCaFile();
