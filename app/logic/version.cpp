// Anchor of the logbook's logic library; the pieces live in their own files beside it.
