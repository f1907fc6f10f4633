/*
 * Builds a judge's comment from a catalogue dictionary: the two grade bounds as integers, then the
 * text.
 */
#include "game/data/FashionShowCommentObject.h"

namespace boutique {

FashionShowCommentObject::FashionShowCommentObject(const Value& dict)
    : minGrade_(static_cast<int>(dict.getInt("minGrade"))),
      maxGrade_(static_cast<int>(dict.getInt("maxGrade"))),
      text_(dict.getString("text")) {}

}  // namespace boutique
