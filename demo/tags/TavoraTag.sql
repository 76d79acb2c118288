-- The tag database of the demo program folder: the units the conversion names besides
-- the currency. scripts/run builds "TavoraTag.sqlite" from this text.
CREATE TABLE Unit (Unit TEXT, xbrl TEXT);
INSERT INTO Unit VALUES ('Shares', 'xbrli:shares');
INSERT INTO Unit VALUES ('Pure', 'xbrli:pure');
