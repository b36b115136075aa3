// The help viewer.
