-- Oracle converts between text and numbers where an expression needs it; PostgreSQL does not.
-- These few overloads let the performance views' documented queries run as written, and are
-- narrow enough not to change the meaning of any other call.

-- V$PARAMETER's values are text, yet Oracle's tools sum them and divide by them:
-- sum(decode(name, 'db_block_size', value, 0)) and s.bytes / p.value. The parameter name column
-- is of type name, so that only such a call picks this overload.
CREATE OR REPLACE FUNCTION sys.decode(expr name, search text, result text, otherwise integer)
  RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT CASE WHEN expr::text = search THEN result::numeric ELSE otherwise END $$;

CREATE OR REPLACE FUNCTION sys.numeric_div_text(a numeric, b text) RETURNS numeric
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT a / b::numeric $$;
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_operator WHERE oprname = '/'
                   AND oprnamespace = 'sys'::regnamespace
                   AND oprleft = 'numeric'::regtype AND oprright = 'text'::regtype) THEN
    CREATE OPERATOR sys./ (LEFTARG = numeric, RIGHTARG = text, FUNCTION = sys.numeric_div_text);
  END IF;
END $$;

-- X$BH's block status: decode(state, 0, 'FREE', 1, decode(...), 3, 'BEING USED', state) mixes
-- a text result with the numeric state as the default, which Oracle turns into text.
CREATE OR REPLACE FUNCTION sys.decode(expr integer, s1 integer, r1 text, s2 integer, r2 text,
                                      s3 integer, r3 text, otherwise integer)
  RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT CASE expr WHEN s1 THEN r1 WHEN s2 THEN r2 WHEN s3 THEN r3
                         ELSE otherwise::text END $$;
