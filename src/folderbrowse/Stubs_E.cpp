// Placeholder, replaced by the folder browser control.
namespace lv::folderbrowse_placeholder { void anchor() {} }
