#pragma once

class kalvo_image;

// A colour look-up table: transforms the "R", "G" and "B" channels of an image in place. Tables
// never change after construction; new tables from create_inverse and clone belong to the caller.
class kalvo_base_lut {
public:
    virtual ~kalvo_base_lut() = default;
    // A null image throws std::invalid_argument.
    virtual void apply_lut(kalvo_image* image) = 0;
    virtual kalvo_base_lut* create_inverse() = 0;
    virtual kalvo_base_lut* clone() const = 0;

protected:
    kalvo_base_lut() = default;
    kalvo_base_lut(const kalvo_base_lut&) = default;
    kalvo_base_lut& operator=(const kalvo_base_lut&) = default;
};
