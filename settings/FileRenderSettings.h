#pragma once

#include "engine/render/RenderSettings.h"

// The renderer's settings: those of the environment, and for the stylesheet
// folder, the CA file and the template folder that the environment leaves empty
// (NORVALIS_STYLESHEET_DIR, NORVALIS_CA_FILE, NORVALIS_TEMPLATE_DIR), the keys
// "StylesheetDir", "CAFile" and "TemplateDir" of section "Render" of the
// settings file. A relative path in the file is taken from the settings
// folder. Without NORVALIS_MAX_MEMORY_MB, the key "MaxMemoryMB" (a number of
// megabytes) bounds the memory of a render. "ScriptHosts" lists the hosts
// whose stylesheets' scripts run (separated by commas or blanks; an empty
// value: none; no key: the registry's), "ScriptSeconds" how long scripts may
// keep a page busy. Nothing writes these keys. No signature stamp:
// loadRenderSettings adds it.
RenderSettings loadFileRenderSettings();

// A path that the settings file names under section and key, a relative one
// taken from the settings folder; empty when the key is not set.
QString settingsFilePath(const QString &section, const QString &key);
