-- The layer's version, recorded once per version installed.
INSERT INTO sys.torvane_layer_version (version)
SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM sys.torvane_layer_version WHERE version = 1);
