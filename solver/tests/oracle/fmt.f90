! Oracle for the edit-descriptor helpers and list-directed output: writes,
! for a table of values and descriptors, the fields exactly as the Fortran
! runtime formats them. One record a line:
!   R|<descriptor>|<bits of the real, 16 hex digits>|<field>|
!   I|<descriptor>|<integer>|<field>|
!   A|<width, empty for A>|<text>|<field>|
!   L|<width>|<T or F>|<field>|
!   X|<n>|<field>|
!   LD|<items>   and on the next line what "write(*,*)" writes for the items;
!                items are separated by ';', each a letter and its value:
!                i integer, k 8-byte integer, r real (bits in hex), s text,
!                l logical (T or F). "LD|" alone is a statement without items.
program oracle_fmt
  use, intrinsic :: iso_fortran_env, only: int64
  implicit none
  real(8) :: vals(600)
  character(len=12), parameter :: sweep(35) = [character(len=12) :: &
       'F10.3', 'F8.0', 'F12.5', 'F0.3', 'F0.0', 'F5.2', 'F4.1', 'F20.12', 'F3.0', &
       'E12.4', 'E9.3', 'E8.3', 'E20.10', 'E15.5', 'E12.4E1', 'E13.4E3', 'E10.3E4', &
       'D15.7', 'D10.2', &
       'ES12.4', 'ES10.3E3', 'ES8.1', 'ES10.0', &
       'EN14.3', 'EN12.2E3', 'EN9.0', 'EN10.3', &
       'G14.5', 'G10.3', 'G12.5E3', 'G7.2', 'G20.10', 'G8.1', 'G25.17E3', 'G11.4E1']
  character(len=12) :: desc
  real(8), parameter :: special(51) = [0d0, -0d0, 1d0, -1d0, 0.1d0, -0.1d0, 0.5d0, -0.5d0, &
       0.125d0, 0.375d0, 2.5d0, 9.5d0, 0.95d0, 9.9995d0, -9.9995d0, 0.099995d0, 0.0999995d0, &
       99999.5d0, 99999.4d0, 9.99995d0, 999.5d0, 998.5d0, 96.5d0, 1d-5, 1.234567d0, &
       3.141592653589793d0, -2.718281828459045d0, 123456.789d0, 0.000123d0, 5d-4, &
       -0.001d0, -0.04d0, 0.04d0, 1d10, 1d16, 1d17, 1d22, 1d23, 1d99, 1d100, -1d100, &
       1d-99, 1d-100, 1.5d-101, 1d200, 1d-200, huge(1d0), -huge(1d0), tiny(1d0), &
       nearest(0d0, 1d0), 1d-310]
  real(8), parameter :: narrow(11) = [0d0, -0d0, 1d0, -1d0, 0.5d0, -0.5d0, 10d0, 0.04d0, &
                                      -0.04d0, 9.6d0, 0.96d0]
  real(8) :: x, t, big, inf, nan, r(3)
  integer :: i, j, k, d, w, n, nv
  integer, allocatable :: seed(:)
  integer(int64) :: ivals(22)

  big = huge(1d0)
  inf = big * 2
  nan = inf - inf

  ! Values: special cases, rounding boundaries, then random ones.
  nv = size(special)
  vals(1:nv) = special
  vals(nv + 1:nv + 3) = [inf, -inf, nan]
  nv = nv + 3
  call random_seed(size=n)
  allocate(seed(n))
  seed = [(104729 * i + 7, i = 1, n)]
  call random_seed(put=seed)
  deallocate(seed)
  do i = 1, 300
    call random_number(r)
    x = (1 + 9 * r(1)) * 10d0**(floor(r(2) * 25) - 12)
    if (r(3) < 0.3d0) x = -x
    nv = nv + 1
    vals(nv) = x
  end do
  ! Short decimals and binary fractions: ties and near-ties at the last digit.
  do i = 1, 120
    call random_number(r)
    x = nint(r(1) * 100000) / 10d0**floor(r(2) * 7)
    if (r(3) < 0.5d0) x = nint(r(1) * 4096) / 2d0**(1 + floor(r(2) * 6))
    nv = nv + 1
    vals(nv) = x
  end do

  do j = 1, size(sweep)
    do i = 1, nv
      call put_r(trim(sweep(j)), vals(i))
    end do
  end do

  ! G and the other forms at each decade boundary of d significant digits:
  ! the runtime's threshold 10**k*(1 - 0.5/10**d), the decimal boundary
  ! 10**k - 0.5*10**(k-d), the power of ten, and their neighbours.
  do d = 1, 9
    do k = -2, d + 1
      do j = 1, 3
        select case (j)
        case (1)
          t = p10(k) * (1 - 0.5d0 / p10(d))
        case (2)
          t = p10(k) - 0.5d0 * p10(k - d)
        case default
          t = p10(k)
        end select
        do i = -2, 2
          x = t
          if (i <= -1) x = nearest(x, -1d0)
          if (i == -2) x = nearest(x, -1d0)
          if (i >= 1) x = nearest(x, 1d0)
          if (i == 2) x = nearest(x, 1d0)
          call put_r(dd('G', d + 8, d), x)
          call put_r(dd('G', d + 4, d), x)
          call put_r(dd('G', d + 9, d)//'E3', x)
          call put_r(dd('E', d + 7, d), x)
          call put_r(dd('ES', d + 7, d - 1), x)
          call put_r(dd('EN', d + 10, d - 1), x)
          call put_r(dd('F', 22, max(0, d - k)), x)
          call put_r(dd('G', d + 8, d), -x)
          call ld_r(x)
        end do
      end do
    end do
  end do

  ! Narrow fields: asterisks, the optional leading zero, Infinity and NaN.
  r = [inf, -inf, nan]
  do w = 1, 10
    do j = 1, 8
      select case (j)
      case (1); desc = dd('F', w, 0)
      case (2); desc = dd('F', w, 1)
      case (3); desc = dd('F', w, 2)
      case (4); desc = dd('E', w, 1)
      case (5); desc = dd('ES', w, 1)
      case (6); desc = dd('EN', w, 1)
      case (7); desc = dd('G', w, 1)
      case default; desc = dd('G', w, 2)
      end select
      do i = 1, 3
        call put_r(trim(desc), r(i))
      end do
      do i = 1, size(narrow)
        call put_r(trim(desc), narrow(i))
      end do
    end do
  end do
  call put_r('F0.1', inf)
  call put_r('F0.1', -inf)
  call put_r('F0.1', nan)

  ! Integers.
  ivals = [0_int64, 1_int64, -1_int64, 7_int64, -7_int64, 42_int64, 12345_int64, &
           -12345_int64, 99999_int64, 100000_int64, -99999_int64, 999_int64, 1000_int64, &
           -999_int64, -1000_int64, 2147483647_int64, -2147483648_int64, &
           9223372036854775807_int64, -9223372036854775807_int64 - 1, &
           123456789_int64, -100_int64, 10_int64]
  do j = 1, 17
    select case (j)
    case (1); desc = 'I1'
    case (2); desc = 'I2'
    case (3); desc = 'I3'
    case (4); desc = 'I5'
    case (5); desc = 'I6'
    case (6); desc = 'I11'
    case (7); desc = 'I20'
    case (8); desc = 'I5.3'
    case (9); desc = 'I5.5'
    case (10); desc = 'I5.0'
    case (11); desc = 'I3.3'
    case (12); desc = 'I0'
    case (13); desc = 'I0.0'
    case (14); desc = 'I0.5'
    case (15); desc = 'I8.6'
    case (16); desc = 'I1.0'
    case default; desc = 'I4.1'
    end select
    do i = 1, size(ivals)
      write(*, '(a,i0,a,' // trim(desc) // ',a)') 'I|' // trim(desc) // '|', ivals(i), '|', &
           ivals(i), '|'
    end do
  end do

  ! Texts, logicals and blanks.
  call put_a('', 'abc')
  call put_a('', '')
  call put_a('', ' a b  ')
  do w = 1, 8
    call put_a(dd('A', w, -1), 'abc')
    call put_a(dd('A', w, -1), 'abcdef')
    call put_a(dd('A', w, -1), ' a b  ')
    call put_a(dd('A', w, -1), '')
  end do
  do w = 1, 5
    write(*, '(a,i0,a,l' // itoa(w) // ',a)') 'L|', w, '|T|', .true., '|'
    write(*, '(a,i0,a,l' // itoa(w) // ',a)') 'L|', w, '|F|', .false., '|'
  end do
  do n = 1, 10, 3
    write(*, '(a,i0,a,' // itoa(n) // 'x,a)') 'X|', n, '|', '|'
  end do

  ! List-directed output: single items, then statements mixing items.
  do i = 1, nv
    call ld_r(vals(i))
  end do
  do i = 1, size(ivals)
    if (abs(ivals(i)) <= 2147483647_int64) then
      write(*, '(a,i0)') 'LD|i', ivals(i)
      write(*, *) int(ivals(i))
    end if
    write(*, '(a,i0)') 'LD|k', ivals(i)
    write(*, *) ivals(i)
  end do
  do i = -2, 2
    call ld_r(nearest(0.1d0, dble(i)))
    call ld_r(1d16 + i * 2)
    call ld_r(1d17 + i * 16)
  end do
  write(*, '(a)') 'LD|sa;sb;scd '
  write(*, *) 'a', 'b', 'cd '
  write(*, '(a)') 'LD|sCount ;i12;s of ;i40'
  write(*, *) 'Count ', 12, ' of ', 40
  write(*, '(a)') 'LD|i1;i-2;i3'
  write(*, *) 1, -2, 3
  write(*, '(a)') 'LD|sx;r' // hx(1.5d0) // ';sy;lF'
  write(*, *) 'x', 1.5d0, 'y', .false.
  write(*, '(a)') 'LD|lT;lF;i7'
  write(*, *) .true., .false., 7
  write(*, '(a)') 'LD|s;i1'
  write(*, *) '', 1
  write(*, '(a)') 'LD|i1;s'
  write(*, *) 1, ''
  write(*, '(a)') 'LD|s'
  write(*, *) ''
  write(*, '(a)') 'LD|'
  write(*, *)
  write(*, '(a)') 'LD|r' // hx(1d0) // ';r' // hx(-2d0) // ';r' // hx(1d-300) // ';r' // hx(inf)
  write(*, *) 1d0, -2d0, 1d-300, inf
  write(*, '(a)') 'LD|strailing   ;sx'
  write(*, *) 'trailing   ', 'x'
  write(*, '(a)') 'LD|k3;sn;i-4;lT'
  write(*, *) 3_int64, 'n', -4, .true.
  write(*, '(a)') 'LD|s s1 ;r' // hx(0.5d0) // ';s s2 ;r' // hx(-3d0)
  write(*, *) ' s1 ', 0.5d0, ' s2 ', -3d0
  write(*, '(a)') 'LD|r' // hx(0.1d0) // ';i5;r' // hx(-0d0) // ';sEND'
  write(*, *) 0.1d0, 5, -0d0, 'END'

contains

  ! Writes one R record: the descriptor, the bits of x and the field.
  subroutine put_r(desc, x)
    character(len=*), intent(in) :: desc
    real(8), intent(in) :: x
    write(*, '(a,a,' // desc // ',a)') 'R|' // desc // '|' // hx(x), '|', x, '|'
  end subroutine put_r

  subroutine put_a(desc, s)
    character(len=*), intent(in) :: desc, s
    write(*, '(a,a,a)', advance='no') 'A|', desc(2:), '|' // s // '|'
    if (len(desc) == 0) then
      write(*, '(a,a)') s, '|'
    else
      write(*, '(' // desc // ',a)') s, '|'
    end if
  end subroutine put_a

  subroutine ld_r(x)
    real(8), intent(in) :: x
    write(*, '(a)') 'LD|r' // hx(x)
    write(*, *) x
  end subroutine ld_r

  function hx(x) result(h)
    real(8), intent(in) :: x
    character(len=16) :: h
    write(h, '(z16.16)') transfer(x, 0_int64)
  end function hx

  function itoa(i) result(s)
    integer, intent(in) :: i
    character(len=:), allocatable :: s
    character(len=12) :: b
    write(b, '(i0)') i
    s = trim(b)
  end function itoa

  ! A descriptor name followed by w and, for d >= 0, ".d".
  function dd(name, w, d) result(s)
    character(len=*), intent(in) :: name
    integer, intent(in) :: w, d
    character(len=:), allocatable :: s
    s = name // itoa(w)
    if (d >= 0) s = s // '.' // itoa(d)
  end function dd

  ! 10**k in double precision, correctly rounded.
  function p10(k) result(p)
    integer, intent(in) :: k
    real(8) :: p
    character(len=12) :: b
    write(b, '(a,i0)') '1d', k
    read(b, *) p
  end function p10

end program oracle_fmt
