#pragma once

#include "engine/render/RenderSettings.h"

#include <memory>

class SignatureChecker;

// The renderer's settings (loadFileRenderSettings), with which a signed
// extract's page gets the signature stamp for print (SignatureChecker::printStamp)
// of signatures (loadSignatureChecker when none is given).
RenderSettings loadRenderSettings(std::shared_ptr<const SignatureChecker> signatures = {});
