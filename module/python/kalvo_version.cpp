/*
 * Supplies the fixed texts behind LibraryInfo. The number in version() is held only here: about()
 * and the banner printed at import both call it, so a new release changes one line.
 */
#include "module/python/kalvo_version.h"

std::string KalvoPythonVersion::version() { return "1.8.0"; }

std::string KalvoPythonVersion::svn_revision() { return "0"; }

std::string KalvoPythonVersion::description() {
    return "Orvane Kalvo: Basic image and video operations for Python scripts";
}

std::string KalvoPythonVersion::about() {
    // version() returns a std::string, which is what lets the literals around it be joined with +.
    std::string text = "Kalvo " + version() + "\n\n";
    // Adjacent literals are joined as they stand, so the space before the closing quote keeps the
    // words apart. Introductory paragraphs end in a blank line, credit lines in a single newline.
    text += "Kalvo provides basic compositing functionality for Python scripts, and is designed for tight "
            "integration with the Tarnell Render Management System.\n\n";
    text += "Kalvo is made by Orvane.\n\n";
    text += "This software uses libraries from the FFmpeg project (https://ffmpeg.org) under the GNU Lesser "
            "General Public License, version 2.1.\n";
    text += "This software uses the ImageMagick libraries from ImageMagick Studio LLC (https://imagemagick.org).\n";
    text += "This software uses the FreeType library from The FreeType Project (https://freetype.org).\n";
    text += "This software is based in part on the work of the Independent JPEG Group (https://ijg.org).\n";
    text += "This software uses the Source Sans Pro font from Adobe (https://github.com/adobe-fonts) under the "
            "SIL Open Font License, version 1.1.\n";
    text += "This software uses Radiance software from Lawrence Berkeley National Laboratory "
            "(https://www.radiance-online.org).\n";
    text += "This software uses the zlib library by Jean-loup Gailly and Mark Adler (https://zlib.net).\n";
    text += "This software uses the libpng library from the PNG Development Group (http://www.libpng.org).\n";
    return text;
}
