#pragma once
// The avatar picture: "avatar.jpg" in the documents folder, the face other players see. The
// avatar of a parts record is drawn on its own into an off-screen picture at full opacity (so
// a piece still fading in on the dressing room's preview, or anything drawn over the preview,
// does not reach it), the square around head and shoulders is cut out, shrunk to 60 x 60
// pixels and written as a JPEG of quality 0.7, atomically, replacing the file before it.
//
// The picture follows the save: neighbours are sent it with the save, and it must show the
// look the save holds. A new look marks its picture owed (a flag of the user defaults, written
// before the save that holds the look); each save written while it is owed draws it from the
// look of the player state, and so does a start that finds it owed (a run ended between the
// save and the picture). The flag goes once the picture is written.

#include <filesystem>
#include <memory>

namespace boutique {

class AvatarPartsObject;
class UIImage;

class AvatarPicture {
public:
    static constexpr int kSide = 60;
    static constexpr float kQuality = 0.7f;
    static constexpr const char* kFileName = "avatar.jpg";

    // The square cut from the drawn avatar, in points: 160 on a pad that is not retina
    // (whose screen has one pixel a point), 80 elsewhere.
    static float cropSide();

    // The 60 x 60 picture of the record; none without a renderer to draw with.
    static std::shared_ptr<UIImage> render(const AvatarPartsObject& parts);
    // Renders and writes the file; NO (logged) when nothing could be drawn, encoded or
    // written, and the earlier file stays.
    static bool write(const AvatarPartsObject& parts, const std::filesystem::path& path);
    // "Documents/avatar.jpg" under the game's data folder.
    static std::filesystem::path path();

    static constexpr const char* kOwedKey = "avatarPictureOwed";
    // The player state's look changed: its picture is owed until drawn.
    static void oweDrawing();
    // When the picture is owed, draws the look of the player state into path(); true when the
    // picture is now the look's (drawn, or nothing was owed).
    static bool drawOwed();
    // Every save written draws the picture owed; until removeDrawingAfterSaves.
    static void drawAfterSaves();
    static void removeDrawingAfterSaves();
};

}  // namespace boutique
