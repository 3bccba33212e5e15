-- HR's tables of the same names as SCOTT's, differing in a few columns: EMP has no MGR, a
-- longer ENAME, a DEPTNO that may be NULL and a SAL that must not be. REGIONS is HR's alone.
SET ROLE hr;
SET search_path = hr, oracle, public, pg_catalog;

CREATE TABLE dept (
  deptno numeric(2) CONSTRAINT pk_dept PRIMARY KEY,
  dname  varchar2(14),
  loc    varchar2(13)
);

CREATE TABLE emp (
  empno    numeric(4) CONSTRAINT pk_emp PRIMARY KEY,
  ename    varchar2(20),
  job      varchar2(9),
  hiredate date,
  sal      numeric(7,2) NOT NULL,
  comm     numeric(7,2),
  deptno   numeric(2) CONSTRAINT fk_emp_dept REFERENCES dept
);

CREATE TABLE regions (
  region_id   numeric(4) CONSTRAINT pk_regions PRIMARY KEY,
  region_name varchar2(25)
);

GRANT SELECT ON dept TO scott;

RESET ROLE;
