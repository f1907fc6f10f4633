/*
 * Measures, for each visible show model in the running scene, the screen box its body and each
 * worn piece actually draws, counting only non-transparent pixels, and writes the results as JSON.
 * collectModels walks visible nodes depth first and stops at each model, so models inside a model
 * and anything under a hidden node are skipped. drawnBox scans one sprite, measureScreen gathers
 * the boxes, json formats them, and write saves them through SceneDump.
 */
#include "game/runner/DressedModel.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TransparentMenuItem.h"
#include "foundation/Log.h"
#include "game/data/MerchandiseObject.h"
#include "game/runner/SceneDump.h"
#include "game/shows/ShowModel.h"

namespace boutique {

namespace {

void collectModels(const Node& node, std::vector<const ShowModel*>& out) {
    if (!node.isVisible()) return;
    if (auto model = dynamic_cast<const ShowModel*>(&node)) {
        out.push_back(model);
        return;
    }
    for (const auto& child : node.getChildren()) collectModels(*child, out);
}

}  // namespace

std::optional<Rect> DressedModel::drawnBox(const Sprite& sprite) {
    const Size size = sprite.getContentSize();
    if (!sprite.getTexture() || size.width <= 0 || size.height <= 0) return std::nullopt;
    // One sample a pixel of the picture, in the middle of each.
    const float step = 1 / std::max(1.0f, Director::get().getContentScaleFactor());
    // Bounds start inverted, so the first opaque sample sets all four. maxX stays -1 when every
    // sample is transparent, and the sprite then gives no box.
    float minX = size.width, minY = size.height, maxX = -1, maxY = -1;
    for (float y = step / 2; y < size.height; y += step) {
        for (float x = step / 2; x < size.width; x += step) {
            if (TransparentMenuItem::isTransparentAt(sprite, &sprite, Point(x, y))) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX < 0) return std::nullopt;
    // Widens the box by half a step on each side to cover whole edge pixels. For example, opaque
    // samples at 0.25 and 1.75 with step 0.5 give x from 0 to 2, which is then mapped to the
    // screen.
    return SceneDump::screenRect(
        sprite, Rect(minX - step / 2, minY - step / 2, maxX - minX + step, maxY - minY + step));
}

std::vector<DressedModelMeasure> DressedModel::measureScreen() {
    std::vector<DressedModelMeasure> measures;
    auto scene = Director::get().getRunningScene();
    if (!scene) return measures;
    std::vector<const ShowModel*> models;
    collectModels(*scene, models);
    for (const ShowModel* model : models) {
        DressedModelMeasure m;
        // A missing or fully transparent body gives an empty Rect, while pieces that draw nothing
        // are left out of the list.
        if (const auto& body = model->bodySprite()) m.body = drawnBox(*body).value_or(Rect());
        const struct {
            const char* slot;
            const std::shared_ptr<Sprite>& sprite;
            const std::shared_ptr<MerchandiseObject>& piece;
        } slots[] = {{"top", model->topSprite(), model->top()},
                     {"bottom", model->bottomSprite(), model->bottom()},
                     {"shoes", model->shoesSprite(), model->shoes()}};
        for (const auto& slot : slots) {
            if (!slot.sprite || !slot.piece) continue;
            if (auto box = drawnBox(*slot.sprite)) {
                m.pieces.push_back({slot.slot, slot.piece->objectId(), *box});
            }
        }
        measures.push_back(std::move(m));
    }
    return measures;
}

std::string DressedModel::json(const std::vector<DressedModelMeasure>& measures) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& m : measures) {
        nlohmann::json pieces = nlohmann::json::array();
        for (const auto& piece : m.pieces) {
            pieces.push_back({{"slot", piece.slot},
                              {"id", piece.pieceId},
                              {"drawn", SceneDump::rectJson(piece.drawn)}});
        }
        out.push_back({{"body", SceneDump::rectJson(m.body)}, {"pieces", std::move(pieces)}});
    }
    // Serialised with a one-space indent.
    return out.dump(1);
}

bool DressedModel::write(const std::string& path) {
    return SceneDump::writeFile(path, json(measureScreen()), "where the model wears her pieces");
}

}  // namespace boutique
