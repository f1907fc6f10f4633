/*
 * Builds layout settings from an element's string attributes; each field keeps its in-class
 * default unless its key is present.
 */
#include "game/kit/layout/QCLSettings.h"

#include "game/kit/layout/LayoutValues.h"

namespace boutique {

// Delegates with an empty dictionary, so the default retina flag is derived from the default
// device name "custom" and is false.
QCLSettings::QCLSettings() : QCLSettings(Value(Dictionary{})) {}

QCLSettings::QCLSettings(const Value& attributes) {
    if (attributes.contains("iPadExtension")) {
        iPadExtension = attributes.getString("iPadExtension");
    }
    if (attributes.contains("hdExtension")) hdExtension = attributes.getString("hdExtension");
    if (attributes.contains("device")) deviceName = attributes.getString("device");
    if (attributes.contains("deviceSize")) {
        deviceSize = LayoutValues::point(attributes["deviceSize"]);
    }
    if (attributes.contains("orientation")) {
        // Any orientation other than exactly "landscape" makes the settings portrait.
        isLandscape = attributes.getString("orientation") == "landscape";
    }
    // Read after deviceName so that, without "retina", the flag is true only for the device
    // "iPhone5".
    isRetina = attributes.contains("retina") ? LayoutValues::boolean(attributes["retina"])
                                             : deviceName == "iPhone5";
    if (attributes.contains("shouldRemoveDevExt")) {
        shouldRemoveDeviceExtension = LayoutValues::boolean(attributes["shouldRemoveDevExt"]);
    }
    if (attributes.contains("fallbackSuffixes")) {
        allowFallbackSuffixes = LayoutValues::boolean(attributes["fallbackSuffixes"]);
    }
}

}  // namespace boutique
