#pragma once

#include <OpenColorIO/OpenColorIO.h>

#include <string>

#include "module/colour/kalvo_base_lut.h"

// A table whose work an OpenColorIO processor does; it also owns the process-wide search for the
// configuration that processors are built from.
class kalvo_base_ocio_lut : public kalvo_base_lut {
public:
    // The configuration search: the path when not empty, else $OCIO, else the render manager's
    // repository ("kalvo/ocio-configs"), else PATH. Runs only while no search has succeeded, or
    // always when reinit is set; a lazy search announces the configuration on standard output,
    // a reinit is silent. Nothing found throws "Failed to find config.ocio.".
    static void init_ocio_config(bool reinit, const std::wstring& path);
    static void set_ocio_config(const std::wstring& path);
    static void clear_all_caches();

    // Applies the processor to "R", "G", "B" (and "A" when present) in place, rows in parallel.
    void apply_lut(kalvo_image* image) override;

protected:
    explicit kalvo_base_ocio_lut(const OCIO_NAMESPACE::ConstProcessorRcPtr& processor);
    kalvo_base_ocio_lut(const kalvo_base_ocio_lut& other) = default;

private:
    // Clones share both; OpenColorIO treats them as constant.
    OCIO_NAMESPACE::ConstProcessorRcPtr m_processor;
    OCIO_NAMESPACE::ConstCPUProcessorRcPtr m_cpu_processor;
};
