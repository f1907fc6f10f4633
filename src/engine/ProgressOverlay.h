#pragma once
// The waiting overlay laid over the whole view, whatever scene runs: a dark rounded panel
// with a spinner, a progress pie, a picture of the caller's or nothing, and a label and a
// details label under it; the view may be dimmed behind it. While it shows it takes every
// touch. Like every node it lives on the main thread.

#include <memory>
#include <string>

#include "engine/Layer.h"

namespace boutique {

class TextLabel;

class ProgressOverlay : public Layer {
public:
    enum class Mode { Indeterminate = 0, Determinate = 1, CustomView = 3, Text = 4 };
    // The touch priority that comes before every menu and layer of the game.
    static constexpr int kTouchPriority = -1000000;
    static constexpr float kIndicatorSize = 37;

    ProgressOverlay();
    ~ProgressOverlay() override;
    // A new overlay laid over the view and shown.
    static std::shared_ptr<ProgressOverlay> showHUDAddedToViewAnimated(bool animated);
    // The overlay with that tag over the view, if any.
    static std::shared_ptr<ProgressOverlay> HUDForViewWithTag(int tag);

    // Lays the overlay over the view (once) and fades it in.
    void show(bool animated);
    // Fades it out; then it leaves the view when removeFromSuperViewOnHide is set.
    void hide(bool animated);
    void hideAfterDelay(bool animated, float delay);
    bool isShown() const { return shown_; }

    // --- Settings: laid out at the next update ---------------------------------------
    void setMode(Mode mode);
    Mode getMode() const;
    void setLabelText(const std::string& text);
    std::string getLabelText() const;
    void setDetailsLabelText(const std::string& text);
    std::string getDetailsLabelText() const;
    void setLabelFont(const std::string& fontName, float size);
    void setDetailsLabelFont(const std::string& fontName, float size);
    // 0 to 1.
    void setProgress(float progress);
    float getProgress() const;
    void setMargin(float margin);
    // Moves the panel down (positive) or up from the middle of the view.
    void setYOffset(float offset);
    void setDimBackground(bool dim);
    void setSquare(bool square);
    void setRemoveFromSuperViewOnHide(bool remove);
    bool getRemoveFromSuperViewOnHide() const;
    // A node shown in place of the spinner in the custom-view mode.
    void setCustomView(std::shared_ptr<Node> view);

    // The panel's rectangle in the view (points, origin bottom left), as last laid out.
    Rect panelRect() const;

    void registerWithTouchDispatcher() override;
    bool ccTouchBeganWithEvent(Touch* touch, TouchEvent* event) override;
    void update(float dt) override;
    void draw(DrawContext& context) override;

private:
    struct Settings {
        Mode mode = Mode::Indeterminate;
        std::string labelText;
        std::string detailsText;
        std::string labelFont = "Helvetica-Bold";
        float labelSize = 16;
        std::string detailsFont = "Helvetica-Bold";
        float detailsSize = 12;
        float progress = 0;
        float margin = 20;
        float yOffset = 0;
        bool dimBackground = false;
        bool square = false;
        bool removeFromSuperViewOnHide = false;
    };
    template <class T, class V>
    void set(T Settings::*field, V value);
    void changed();
    void layout();
    void finishHiding();

    Settings settings_;
    bool dirty_ = true;

    // The settings as last laid out, which the drawing follows.
    Settings shownSettings_;
    std::shared_ptr<TextLabel> label_;
    std::shared_ptr<TextLabel> details_;
    std::shared_ptr<Node> customView_;
    Rect panel_;
    Rect indicator_;
    float alpha_ = 0;
    float fade_ = 0;  // alpha change per second while fading
    float spin_ = 0;
    bool shown_ = false;
    bool hiding_ = false;
};

}  // namespace boutique
