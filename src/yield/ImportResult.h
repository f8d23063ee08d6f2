#pragma once

// How an import of the yield data ended.
enum class ImportResult {
    Failed,      // nothing imported: the model is as it was
    Complete,    // every input was read
    Incomplete,  // imported, but an input could not be read: its days kept their former values
};
