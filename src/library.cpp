// The shared library's own translation unit. The two entry points come from
// the viewer library; the version script keeps every other symbol local.
