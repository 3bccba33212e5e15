-- SCOTT's classic departments and employees, owned by scott.
SET ROLE scott;
SET search_path = scott, oracle, public, pg_catalog;

CREATE TABLE dept (
  deptno numeric(2) CONSTRAINT pk_dept PRIMARY KEY,
  dname  varchar2(14) CONSTRAINT uk_dept_dname UNIQUE,
  loc    varchar2(13)
);
COMMENT ON TABLE dept IS 'Departments of the company';

CREATE TABLE emp (
  empno    numeric(4) CONSTRAINT pk_emp PRIMARY KEY,
  ename    varchar2(10),
  job      varchar2(9),
  mgr      numeric(4) CONSTRAINT fk_emp_mgr REFERENCES emp,
  hiredate date,
  sal      numeric(7,2) CONSTRAINT ck_emp_sal CHECK (sal > 0),
  comm     numeric(7,2),
  deptno   numeric(2) DEFAULT 10 NOT NULL CONSTRAINT fk_emp_dept REFERENCES dept
);
COMMENT ON TABLE emp IS 'Employees, with their manager and department';
CREATE INDEX emp_ename_idx ON emp (ename);
CREATE INDEX emp_dept_job_idx ON emp (deptno, job);

CREATE TABLE salgrade (grade numeric, losal numeric, hisal numeric);
CREATE TABLE bonus (ename varchar2(10), job varchar2(9), sal numeric, comm numeric);

CREATE SEQUENCE emp_seq START WITH 8000 INCREMENT BY 1 CACHE 20;

INSERT INTO dept VALUES
  (10, 'ACCOUNTING', 'NEW YORK'), (20, 'RESEARCH', 'DALLAS'),
  (30, 'SALES', 'CHICAGO'), (40, 'OPERATIONS', 'BOSTON');
INSERT INTO emp VALUES
  (7839, 'KING', 'PRESIDENT', NULL, '1981-11-17', 5000, NULL, 10),
  (7698, 'BLAKE', 'MANAGER', 7839, '1981-05-01', 2850, NULL, 30),
  (7782, 'CLARK', 'MANAGER', 7839, '1981-06-09', 2450, NULL, 10),
  (7566, 'JONES', 'MANAGER', 7839, '1981-04-02', 2975, NULL, 20),
  (7788, 'SCOTT', 'ANALYST', 7566, '1987-04-19', 3000, NULL, 20),
  (7902, 'FORD', 'ANALYST', 7566, '1981-12-03', 3000, NULL, 20),
  (7369, 'SMITH', 'CLERK', 7902, '1980-12-17', 800, NULL, 20),
  (7499, 'ALLEN', 'SALESMAN', 7698, '1981-02-20', 1600, 300, 30),
  (7521, 'WARD', 'SALESMAN', 7698, '1981-02-22', 1250, 500, 30),
  (7654, 'MARTIN', 'SALESMAN', 7698, '1981-09-28', 1250, 1400, 30),
  (7844, 'TURNER', 'SALESMAN', 7698, '1981-09-08', 1500, 0, 30),
  (7876, 'ADAMS', 'CLERK', 7788, '1987-05-23', 1100, NULL, 20),
  (7900, 'JAMES', 'CLERK', 7698, '1981-12-03', 950, NULL, 30),
  (7934, 'MILLER', 'CLERK', 7782, '1982-01-23', 1300, NULL, 10);
INSERT INTO salgrade VALUES (1, 700, 1200), (2, 1201, 1400), (3, 1401, 2000), (4, 2001, 3000),
                            (5, 3001, 9999);

-- The large table of the performance windows: 100,000 rows.
CREATE TABLE big_table (
  id      numeric(10) CONSTRAINT pk_big_table PRIMARY KEY,
  payload varchar2(50),
  created date
);
INSERT INTO big_table
SELECT g, 'row ' || g, timestamp '2020-01-01' + g * interval '1 minute'
  FROM generate_series(1, 100000) g;

CREATE VIEW emp_dept AS
SELECT e.empno, e.ename, e.job, d.dname, d.loc
  FROM emp e JOIN dept d ON d.deptno = e.deptno;

CREATE VIEW dept_salaries AS
SELECT deptno, count(*) AS employees, sum(sal) AS total_sal FROM emp GROUP BY deptno;

CREATE FUNCTION get_salary(p_empno numeric) RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
DECLARE
  v_sal numeric;
BEGIN
  SELECT sal INTO v_sal FROM scott.emp WHERE empno = p_empno;
  RETURN v_sal;
END;
$$;

CREATE PROCEDURE raise_salary(p_deptno numeric, p_percent numeric)
LANGUAGE plpgsql AS $$
BEGIN
  UPDATE scott.emp SET sal = sal * (1 + p_percent / 100) WHERE deptno = p_deptno;
END;
$$;

CREATE FUNCTION emp_defaults() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF NEW.hiredate IS NULL THEN
    NEW.hiredate := date_trunc('second', localtimestamp);
  END IF;
  RETURN NEW;
END;
$$;

CREATE FUNCTION emp_check_raise() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF NEW.sal > OLD.sal * 2 THEN
    RAISE EXCEPTION 'a raise of more than 100%% for %', OLD.ename;
  END IF;
  RETURN NEW;
END;
$$;

CREATE TRIGGER emp_defaults_trg BEFORE INSERT ON emp
  FOR EACH ROW EXECUTE FUNCTION emp_defaults();
CREATE TRIGGER emp_raise_trg BEFORE UPDATE OF sal ON emp
  FOR EACH ROW WHEN (NEW.sal IS DISTINCT FROM OLD.sal) EXECUTE FUNCTION emp_check_raise();
ALTER TABLE emp DISABLE TRIGGER emp_raise_trg;

GRANT SELECT ON emp TO hr;
GRANT SELECT, UPDATE ON dept TO clerk;
GRANT EXECUTE ON FUNCTION get_salary(numeric) TO hr;

RESET ROLE;
