// Where a path leads through its symbolic links, each link read by the program itself, one step at a
// time, so that a link planted by another user is seen before anything is written through it.
#pragma once

#include <string>

namespace platform {

enum class LastStep { kFollow, kKeep };  // whether a link in the path's last step is followed too
enum class PlantedLinks { kRefuse, kFollow };

// The path with every link on the way replaced by what it names (a relative one read from the link's
// own folder); a relative path stays relative when no link leads elsewhere, and steps that do not
// exist are kept as they stand. With kRefuse, a link that another user planted in a folder others
// may write in (its owner neither the user nor the folder's owner: the rule the kernel's
// fs.protected_symlinks applies to sticky folders) is refused with error 70 naming it, whatever that
// setting. More than 40 links: error 75.
std::string followLinks(const std::string& path, LastStep last, PlantedLinks planted);

}  // namespace platform
