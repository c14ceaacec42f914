#pragma once

#include "platform/render/RenderSettings.h"

#include <memory>

class SignatureResultCache;

// The renderer's settings (loadFileRenderSettings), with which a signed
// extract's page gets the signature stamp for print (signaturePrintStamp), its check kept in
// signatureResults (a cache of its own when none is given).
RenderSettings loadRenderSettings(std::shared_ptr<SignatureResultCache> signatureResults = {});
