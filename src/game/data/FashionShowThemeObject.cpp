/*
 * Builds a theme record from a catalogue dictionary: the id and title are read directly, and the
 * occasion types go through CatalogueWords::occasions.
 */
#include "game/data/FashionShowThemeObject.h"

#include "game/data/CatalogueWords.h"

namespace boutique {

FashionShowThemeObject::FashionShowThemeObject(const Value& dict)
    : objectId_(static_cast<int>(dict.getInt("id"))),
      title_(dict.getString("title")),
      occasionTypes_(CatalogueWords::occasions(dict["occasionTypes"])) {}

}  // namespace boutique
