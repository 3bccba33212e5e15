-- Oracle converts between text and numbers where an expression needs it; PostgreSQL does not.
-- These few overloads let the performance views' documented queries run as written, and are
-- narrow enough not to change the meaning of any other call.

-- V$PARAMETER's values are text, yet Oracle's tools sum them and divide by them:
-- sum(decode(name, 'db_block_size', value, 0)) and s.bytes / p.value. An overload of decode
-- on text would make every decode of a text column with untyped literals ambiguous, so the
-- parameter name has a type of its own: text that converts to text implicitly but not back.
-- It keeps text's representation, comparisons and sort order.
DO $$
BEGIN
  IF to_regtype('sys.parameter_name') IS NULL THEN
    CREATE TYPE sys.parameter_name;
    CREATE FUNCTION sys.parameter_name_in(cstring) RETURNS sys.parameter_name
      LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE AS 'textin';
    CREATE FUNCTION sys.parameter_name_out(sys.parameter_name) RETURNS cstring
      LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE AS 'textout';
    CREATE TYPE sys.parameter_name (INPUT = sys.parameter_name_in,
                                    OUTPUT = sys.parameter_name_out,
                                    LIKE = text, CATEGORY = 'S', COLLATABLE = true);
    CREATE CAST (sys.parameter_name AS text) WITHOUT FUNCTION AS IMPLICIT;
    CREATE CAST (text AS sys.parameter_name) WITHOUT FUNCTION;
    -- text's own comparison functions, declared on the new type.
    EXECUTE (SELECT string_agg(format(
               'CREATE FUNCTION sys.parameter_name_%s(sys.parameter_name, sys.parameter_name) '
               'RETURNS %s LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE AS %L;', f.name, f.ret, f.src), ' ')
               FROM (VALUES ('eq', 'boolean', 'texteq'), ('ne', 'boolean', 'textne'),
                            ('lt', 'boolean', 'text_lt'), ('le', 'boolean', 'text_le'),
                            ('gt', 'boolean', 'text_gt'), ('ge', 'boolean', 'text_ge'),
                            ('cmp', 'integer', 'bttextcmp')) AS f(name, ret, src));
    CREATE OPERATOR sys.= (LEFTARG = sys.parameter_name, RIGHTARG = sys.parameter_name,
                           FUNCTION = sys.parameter_name_eq, COMMUTATOR = =, NEGATOR = <>,
                           RESTRICT = eqsel, JOIN = eqjoinsel, MERGES);
    CREATE OPERATOR sys.<> (LEFTARG = sys.parameter_name, RIGHTARG = sys.parameter_name,
                            FUNCTION = sys.parameter_name_ne, COMMUTATOR = <>, NEGATOR = =,
                            RESTRICT = neqsel, JOIN = neqjoinsel);
    CREATE OPERATOR sys.< (LEFTARG = sys.parameter_name, RIGHTARG = sys.parameter_name,
                           FUNCTION = sys.parameter_name_lt, COMMUTATOR = >, NEGATOR = >=,
                           RESTRICT = scalarltsel, JOIN = scalarltjoinsel);
    CREATE OPERATOR sys.<= (LEFTARG = sys.parameter_name, RIGHTARG = sys.parameter_name,
                            FUNCTION = sys.parameter_name_le, COMMUTATOR = >=, NEGATOR = >,
                            RESTRICT = scalarlesel, JOIN = scalarlejoinsel);
    CREATE OPERATOR sys.> (LEFTARG = sys.parameter_name, RIGHTARG = sys.parameter_name,
                           FUNCTION = sys.parameter_name_gt, COMMUTATOR = <, NEGATOR = <=,
                           RESTRICT = scalargtsel, JOIN = scalargtjoinsel);
    CREATE OPERATOR sys.>= (LEFTARG = sys.parameter_name, RIGHTARG = sys.parameter_name,
                            FUNCTION = sys.parameter_name_ge, COMMUTATOR = <=, NEGATOR = <,
                            RESTRICT = scalargesel, JOIN = scalargejoinsel);
    CREATE OPERATOR CLASS sys.parameter_name_ops DEFAULT FOR TYPE sys.parameter_name USING btree AS
      OPERATOR 1 sys.<, OPERATOR 2 sys.<=, OPERATOR 3 sys.=, OPERATOR 4 sys.>=, OPERATOR 5 sys.>,
      FUNCTION 1 sys.parameter_name_cmp(sys.parameter_name, sys.parameter_name);
  END IF;
END $$;

DROP FUNCTION IF EXISTS sys.decode(name, text, text, integer);
CREATE OR REPLACE FUNCTION sys.decode(expr sys.parameter_name, search text, result text,
                                      otherwise integer)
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

-- Oracle's HEXTORAW and RAWTOHEX: the schema export writes binary values as HEXTORAW('...'),
-- which loads back into a RAW, LONG RAW or BLOB column (bytea here) unchanged.
CREATE OR REPLACE FUNCTION sys.hextoraw(hex text) RETURNS bytea
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT decode(hex, 'hex') $$;
CREATE OR REPLACE FUNCTION sys.rawtohex(raw bytea) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT upper(encode(raw, 'hex')) $$;

-- Oracle's REPLACE takes the replacement as optional (REPLACE(s, search) removes every search)
-- and reads a NULL search or replacement as the empty text: a NULL search leaves s as it is, a
-- NULL replacement removes. PostgreSQL has only the three-argument form, NULL when any argument
-- is. An empty result is NULL, as every empty text is in Oracle. Declared with pg_catalog's
-- argument types, in sys, which Torvane's sessions search first.
CREATE OR REPLACE FUNCTION sys.replace(s text, search text, replacement text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT NULLIF(CASE WHEN search IS NULL OR search = '' THEN s
                           ELSE pg_catalog.replace(s, search, coalesce(replacement, '')) END, '') $$;
CREATE OR REPLACE FUNCTION sys.replace(s text, search text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT sys.replace(s, search, NULL) $$;

-- Oracle's || skips NULL ('a' || NULL || 'b' is 'ab') and gives NULL only when nothing is left,
-- since an empty text is NULL there; PostgreSQL's gives NULL when either side is. These
-- operators have the argument types of PostgreSQL's own text concatenations, so that in a search
-- path that names sys before pg_catalog (Torvane's sessions) they take their place for text and
-- for a text joined with any other value, and nowhere else: arrays, jsonb and bytea keep
-- PostgreSQL's ||. They are SQL functions that use each argument once, so PostgreSQL inlines
-- them into the query. Two numbers or dates (1 || 2) meet at orafce's VARCHAR2 || VARCHAR2,
-- through orafce's implicit casts, which follows orafce.varchar2_null_safe_concat: the driver
-- turns that on.
CREATE OR REPLACE FUNCTION sys.concat_text(a text, b text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT NULLIF(coalesce(a, '') OPERATOR(pg_catalog.||) coalesce(b, ''), '') $$;
CREATE OR REPLACE FUNCTION sys.concat_any_text(a anynonarray, b text) RETURNS text
  LANGUAGE sql STABLE PARALLEL SAFE
  AS $$ SELECT NULLIF(coalesce(a::pg_catalog.text, '') OPERATOR(pg_catalog.||)
                                 coalesce(b, ''), '') $$;
CREATE OR REPLACE FUNCTION sys.concat_text_any(a text, b anynonarray) RETURNS text
  LANGUAGE sql STABLE PARALLEL SAFE
  AS $$ SELECT NULLIF(coalesce(a, '') OPERATOR(pg_catalog.||)
                                 coalesce(b::pg_catalog.text, ''), '') $$;
DO $$
DECLARE
  o record;
BEGIN
  FOR o IN SELECT * FROM (VALUES ('text', 'text', 'sys.concat_text'),
                                 ('anynonarray', 'text', 'sys.concat_any_text'),
                                 ('text', 'anynonarray', 'sys.concat_text_any')) AS v(l, r, f) LOOP
    IF NOT EXISTS (SELECT 1 FROM pg_operator WHERE oprname = '||'
                     AND oprnamespace = 'sys'::regnamespace
                     AND oprleft = o.l::regtype AND oprright = o.r::regtype) THEN
      EXECUTE format('CREATE OPERATOR sys.|| (LEFTARG = %s, RIGHTARG = %s, FUNCTION = %s)',
                     o.l, o.r, o.f);
    END IF;
  END LOOP;
END $$;
