#pragma once

// Registration functions of the Python areas; the module entry calls them in a fixed order
// (utils, image info, image, video, video decoder, video encoder, LUT, tile assembler, timecode).
// Each is declared here once its area exists.

// ImageInfo (image file properties).
void export_image_info();
// Image.
void export_image();
// LUT (colour look-up tables).
void export_lut();
// TileAssembler.
void export_assembler();
// Timecode (SMPTE timecode).
void export_timecode();
