#pragma once

// How an import of the yield data ended.
enum class ImportResult {
    Failed,      // nothing imported: the model is as it was
    Complete,    // every input was read
    Incomplete,  // imported, but an input could not be read: its days kept their former values
    Gaps,        // imported, but an input could not be read and no former import gave some of its
                 // days: they are without values (the first import of a program run, say)
};
